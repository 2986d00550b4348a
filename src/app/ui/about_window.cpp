/*
 * Builds the modal About dialog with three tabs: a drawn instrument picture with credit, version,
 * web and support links and an upgrade button; an HTML table of the instrument's state; and the
 * library licences. Caption, credit and addresses come from the AboutBranding passed in, as
 * makerBranding or partnerBranding build it. The constructor builds the widgets and calls
 * SetLanguage. Every showEvent calls SetLanguage and refresh again, so texts and session values
 * are current each time the dialog appears. All links and the upgrade button go through the
 * replaceable `openUrl` member.
 */
#include "app/ui/about_window.h"

#include <QDesktopServices>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QTabWidget>
#include <QTextBrowser>
#include <QUrlQuery>
#include <QVBoxLayout>
#include <QtGlobal>

#include "app/session.h"
#include "app/version_info.h"
#include "core/language.h"
#include "core/language_texts.h"

namespace qp {

namespace {

// The instrument as a drawing: camera above a sample under a line of light.
QPixmap instrumentPicture() {
    // All drawing below uses absolute coordinates inside this 220 x 200 pixmap.
    QPixmap pm(220, 200);
    pm.fill(Qt::white);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // Stand and base plate.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(70, 80, 95));
    p.drawRoundedRect(QRectF(20, 170, 180, 14), 4, 4);
    // The vertical post of the stand, at x 170, rises from the base plate.
    p.drawRect(QRectF(170, 20, 12, 152));
    // Camera head.
    p.setBrush(QColor(40, 44, 52));
    p.drawRoundedRect(QRectF(70, 22, 110, 34), 6, 6);
    p.setBrush(QColor(20, 20, 24));
    p.drawRect(QRectF(96, 56, 28, 14));
    // Light fan onto the sample.
    QLinearGradient g(QPointF(110, 70), QPointF(110, 140));
    g.setColorAt(0, QColor(255, 60, 40, 150));
    g.setColorAt(1, QColor(255, 60, 40, 20));
    p.setBrush(g);
    QPolygonF fan;
    // The light's triangle runs from the lens bottom at (110, 70) to a width from x 40 to 180 at y
    // 140.
    fan << QPointF(110, 70) << QPointF(40, 140) << QPointF(180, 140);
    p.drawPolygon(fan);
    // The corrugated sample with the bright line along its edge.
    QPainterPath edge;
    edge.moveTo(36, 146);
    // There are seven arcs of 20 px each, starting at x 36 and ending at 56 + 120 = 176. Each
    // rises to y 134, 12 px above the base line at 146.
    for (int i = 0; i < 7; ++i)
        edge.cubicTo(46 + 20 * i, 134, 46 + 20 * i, 134, 56 + 20 * i, 146);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(190, 150, 100), 10));
    p.drawPath(edge);
    p.setPen(QPen(QColor(255, 70, 50), 2));
    // The bright line is the same path moved 5 px up, drawn over the brown edge.
    p.drawPath(edge.translated(0, -5));
    p.setPen(QColor(210, 225, 240));
    QFont f;
    f.setBold(true);
    f.setPixelSize(13);
    p.setFont(f);
    p.drawText(QRectF(70, 24, 110, 30), Qt::AlignCenter, QStringLiteral("QUALIPROF"));
    return pm;
}

QLabel* linkLabel(const QString& text, QWidget* parent) {
    // The text is HTML-escaped so characters such as & or < show literally. The "#" target is
    // never opened; the linkActivated handlers decide what opens.
    auto* l = new QLabel(QStringLiteral("<a href=\"#\">%1</a>").arg(text.toHtmlEscaped()), parent);
    l->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    l->setCursor(Qt::PointingHandCursor);
    return l;
}

}  // namespace

AboutBranding makerBranding() {
    return {txt::AboutMakerCaption, txt::AboutMakerCredit,
            QStringLiteral("https://www.qualiprof.example"),
            QStringLiteral("support@qualiprof.example"),
            QStringLiteral("https://www.qualiprof.example/upgrade")};
}

AboutBranding partnerBranding() {
    return {txt::AboutPartnerCaption, txt::AboutPartnerCredit,
            QStringLiteral("https://www.profiline.example"),
            QStringLiteral("support@profiline.example"),
            QStringLiteral("https://www.profiline.example/upgrade")};
}

QString LicenceText() {
    // %1 is filled with the Qt version reported at run time.
    return QStringLiteral(
               "<h3>Libraries</h3>"
               "<p><b>Qt %1</b> (Core, Gui, Widgets, Sql, Multimedia, Charts, Pdf) &mdash; "
               "GNU Lesser General Public License v3. Copyright The Qt Company Ltd. and other "
               "contributors. The Qt libraries are linked dynamically; their sources are "
               "available from qt.io and from the Debian archive.</p>"
               "<p><b>SQLite</b> (through the Qt SQLite driver) &mdash; public domain.</p>"
               "<p><b>libxlsxwriter</b> &mdash; BSD 2-clause licence. Copyright John McNamara; "
               "it includes minizip (zlib licence) and tmpfileplus (Mozilla Public License "
               "2.0).</p>"
               "<p><b>zlib</b> &mdash; zlib licence. Copyright Jean-loup Gailly and Mark Adler."
               "</p>"
               "<p><b>PDFium</b> (inside Qt Pdf) &mdash; BSD 3-clause licence. Copyright The "
               "PDFium Authors.</p>"
               "<p><b>Liberation fonts</b> (reports) &mdash; SIL Open Font License 1.1.</p>"
               "<p>The test and benchmark programs use GoogleTest and Google Benchmark (BSD "
               "3-clause and Apache 2.0); they are not part of the program.</p>")
        .arg(QString::fromLatin1(qVersion()));
}

TAboutFrm::TAboutFrm(const AboutBranding& brand, MeasurementSession& session, QWidget* parent)
    : QDialog(parent), brand_(brand), session_(session) {
    setObjectName("AboutFrm");
    setModal(true);
    setFixedSize(620, 489);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    // Every link and the upgrade button call this member, so replacing it changes what all of them
    // do.
    openUrl = [](const QUrl& u) { QDesktopServices::openUrl(u); };

    auto* col = new QVBoxLayout(this);
    Pages = new QTabWidget(this);
    col->addWidget(Pages);

    auto* about = new QWidget(Pages);
    auto* row = new QHBoxLayout(about);
    Picture = new QLabel(about);
    Picture->setPixmap(instrumentPicture());
    Picture->setAlignment(Qt::AlignTop);
    row->addWidget(Picture);
    auto* text = new QVBoxLayout();
    Credit = new QLabel(about);
    QFont bold = Credit->font();
    bold.setBold(true);
    bold.setPointSize(bold.pointSize() + 2);
    Credit->setFont(bold);
    Credit->setWordWrap(true);
    Version = new QLabel(about);
    Version->setObjectName("Version");
    Version->setTextInteractionFlags(Qt::TextSelectableByMouse);
    WebLabel = linkLabel(brand.web, about);
    WebLabel->setObjectName("WebLabel");
    MailLabel = linkLabel(brand.mail, about);
    MailLabel->setObjectName("MailLabel");
    UpgradeBtn = new QPushButton(about);
    UpgradeBtn->setObjectName("UpgradeBtn");
    text->addWidget(Credit);
    text->addSpacing(8);
    text->addWidget(Version);
    text->addSpacing(16);
    webCaption_ = new QLabel(about);
    text->addWidget(webCaption_);
    text->addWidget(WebLabel);
    supportCaption_ = new QLabel(about);
    text->addWidget(supportCaption_);
    text->addWidget(MailLabel);
    text->addStretch(1);
    text->addWidget(UpgradeBtn, 0, Qt::AlignLeft);
    row->addLayout(text, 1);
    // The product's name.
    Pages->addTab(about, LanguageText(brand.caption).section(QLatin1Char(' '), -1));

    Instrument = new QTextBrowser(Pages);
    Instrument->setObjectName("Instrument");
    // This tab and the next get their captions in SetLanguage by index, so their order here must
    // stay 1 and 2.
    Pages->addTab(Instrument, QString());
    Licences = new QTextBrowser(Pages);
    Licences->setObjectName("Licences");
    Licences->setHtml(LicenceText());
    Pages->addTab(Licences, QString());

    ok_ = new QPushButton(this);
    auto* ok = ok_;
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    col->addWidget(ok, 0, Qt::AlignRight);

    connect(WebLabel, &QLabel::linkActivated, this,
            [this] { openUrl(QUrl(brand_.web, QUrl::TolerantMode)); });
    connect(MailLabel, &QLabel::linkActivated, this, [this] { openUrl(supportMail()); });
    connect(UpgradeBtn, &QPushButton::clicked, this,
            [this] { openUrl(QUrl(brand_.upgrade, QUrl::TolerantMode)); });
    // Calling SetLanguage here gives the buttons and captions a text before the first show.
    SetLanguage();
}

void TAboutFrm::SetLanguage() {
    setWindowTitle(LanguageText(brand_.caption));
    Credit->setText(MessageText(brand_.credit));
    UpgradeBtn->setText(LanguageText(txt::AboutUpgrade));
    webCaption_->setText(LanguageText(txt::AboutWeb));
    supportCaption_->setText(LanguageText(txt::AboutSupport));
    // Indices 1 and 2 are the instrument and licence tabs in the order the constructor added them.
    Pages->setTabText(1, LanguageText(txt::AboutInstrument));
    Pages->setTabText(2, LanguageText(txt::AboutLicences));
    ok_->setText(LanguageText(txt::ButtonOK));
}

QUrl TAboutFrm::supportMail() const {
    QUrl u;
    u.setScheme(QStringLiteral("mailto"));
    // The mail address becomes the path of the mailto URL. QUrlQuery encodes the subject and body
    // items.
    u.setPath(brand_.mail);
    QUrlQuery q;
    q.addQueryItem(QStringLiteral("subject"), QStringLiteral("QUALIPROF question"));
    q.addQueryItem(QStringLiteral("body"), QStringLiteral("insert your question here..."));
    u.setQuery(q);
    return u;
}

void TAboutFrm::refresh() {
    const QString rev = BuildRevision();
    const auto t = [](LangText l) { return LanguageText(l); };
    // With no build revision, the second argument is empty.
    Version->setText(t(txt::AboutVersion)
                         .arg(session_.ProgramVersion(),
                              rev.isEmpty() ? QString() : t(txt::AboutRevision).arg(rev)));
    const MeasurementSession& s = session_;
    const auto row = [](const QString& k, const QString& v) {
        // Both the key and the value are escaped before they go into the table cell.
        return QStringLiteral("<tr><td><b>%1</b></td><td>%2</td></tr>")
            .arg(k.toHtmlEscaped(), v.toHtmlEscaped());
    };
    QString html = QStringLiteral("<table cellspacing=\"4\">");
    html += row(t(txt::AboutProduct), s.ProductName);
    html += row(t(txt::AboutSerial), s.Serial);
    html += row(t(txt::AboutProgramVersion), s.ProgramVersion());
    html += row(t(txt::AboutRevisionRow), rev.isEmpty() ? t(txt::AboutNoCheckout) : rev);
    // The simulated instrument is never "connected": nothing it shows is a sample.
    CameraPort& cam = session_.camera();
    // Simulated is checked first. A real camera shows as connected only when it exists and is
    // previewing.
    html += row(t(txt::AboutCamera), cam.simulated() ? t(txt::SimulatedInstrument)
                                     : cam.exists() && cam.previewing() ? t(txt::AboutConnected)
                                                                        : t(txt::AboutNone));
    // A scale of 0 or less shows the not-calibrated text. The calibration-state suffix is added to
    // either text.
    QString scale = s.ImgCalibration.PixelPerInch > 0
                        ? t(txt::AboutPixelsPerInch).arg(s.ImgCalibration.PixelPerInch)
                        : t(txt::AboutNotCalibrated);
    if (!s.calState.calibrated)
        scale += QStringLiteral(" \u2014 ") + t(txt::NotCalibrated);
    else if (s.calState.simulated)
        scale += QStringLiteral(" \u2014 ") + t(txt::CalibratedSimulated);
    else
        scale += QStringLiteral(" \u2014 ") +
                 t(txt::CalibrationOf).arg(s.calState.date, s.calState.serial);
    html += row(t(txt::AboutScale), scale);
    html += row(t(txt::AboutDisplayUnit), s.unitFormat().unitName());
    html += row(t(txt::AboutLanguage), s.Sprache);
    html += row(t(txt::AboutConfiguration), QDir::toNativeSeparators(s.cf_inifile));
    html += row(t(txt::AboutHomeFolder), QDir::toNativeSeparators(s.HomeDir));
    html += QStringLiteral("</table>");
    Instrument->setHtml(html);
}

// Each show re-reads the language and the session, so values changed since the last show appear.
void TAboutFrm::showEvent(QShowEvent* e) {
    SetLanguage();
    refresh();
    QDialog::showEvent(e);
}

}  // namespace qp
