#pragma once
// The language texts of a window's controls: each control is given its text once, where it is
// built, and relabel() sets every one of them again from the loaded language. Relabelling
// changes captions only; values, lists and typed entries stay as they are.

#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

#include "core/language.h"

class QAbstractButton;
class QAction;
class QGroupBox;
class QLabel;
class QMenu;
class QTabWidget;
class QWidget;

namespace qp {

// A list of choices as shown: its "NONE" entry (a value the session and the files compare) in the
// loaded language.
QStringList shownChoices(QStringList values);

class WindowTexts {
  public:
    // Each sets the text now and again at every relabel().
    void text(QAbstractButton* b, LangText t);
    void text(QLabel* l, LangText t);
    void text(QAction* a, LangText t);
    void title(QGroupBox* g, LangText t);
    void title(QMenu* m, LangText t);
    // The window's caption.
    void caption(QWidget* w, LangText t);
    void tab(QTabWidget* tabs, int index, LangText t);
    void tip(QWidget* w, LangText t);
    void tip(QAction* a, LangText t);
    // A text made from language texts by the window (a caption with a suffix, a list).
    void custom(QObject* owner, std::function<void()> set);

    void relabel() const;

  private:
    struct Entry {
        QPointer<QObject> owner;
        std::function<void()> set;
    };
    void add(QObject* owner, std::function<void()> set);
    std::vector<Entry> entries_;
};

// Installs Qt's own translation (message box buttons, file dialogs) of the loaded language's
// locale code; English and an unknown code leave Qt's own English. Returns the code in force.
QString ApplyQtTranslation();

}  // namespace qp
