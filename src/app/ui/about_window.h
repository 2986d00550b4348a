#pragma once
// The about window TAboutFrm (and, for brand 1, the partner's about window): the maker's credit
// line, web and support addresses that open the browser and the mail program, a picture of the
// instrument, the upgrade button; a page about this instrument (version, serial, camera,
// calibration) and one with the licences of the libraries the program is built on.

#include <QDialog>

#include <QUrl>
#include <functional>
#include "core/language.h"

class QLabel;
class QPushButton;
class QTabWidget;
class QTextBrowser;

namespace qp {

class MeasurementSession;

// What the about window shows of the maker: the implementer's own addresses.
struct AboutBranding {
    LangText caption;
    LangText credit;
    QString web;      // opened as it is shown
    QString mail;     // support address
    QString upgrade;  // the software upgrade page
};
AboutBranding makerBranding();
AboutBranding partnerBranding();

class TAboutFrm : public QDialog {
    Q_OBJECT
  public:
    TAboutFrm(const AboutBranding& brand, MeasurementSession& session, QWidget* parent = nullptr);

    // Refreshes the instrument page from the session (at every showing).
    void refresh();
    // The texts of the loaded language (at every showing).
    void SetLanguage();
    // The mailto: link the support label opens.
    QUrl supportMail() const;
    // Opens links; replaced by tests.
    std::function<void(const QUrl&)> openUrl;

    QTabWidget* Pages = nullptr;
    QLabel* Credit = nullptr;
    QLabel* WebLabel = nullptr;
    QLabel* MailLabel = nullptr;
    QLabel* Picture = nullptr;
    QPushButton* UpgradeBtn = nullptr;
    QLabel* Version = nullptr;
    QTextBrowser* Instrument = nullptr;
    QTextBrowser* Licences = nullptr;

  protected:
    void showEvent(QShowEvent* e) override;

  private:
    AboutBranding brand_;
    QLabel* webCaption_ = nullptr;
    QLabel* supportCaption_ = nullptr;
    QPushButton* ok_ = nullptr;
    MeasurementSession& session_;
};

// The licences of the libraries the program uses, as HTML.
QString LicenceText();

}  // namespace qp
