/*
 * Keeps, for each window, closures that set a control's text from LanguageText. Each closure runs
 * once when it is registered and again at every relabel(). The owning control is held in a
 * QPointer, so controls that have been destroyed are skipped. shownChoices replaces the "NONE"
 * value with its translation. ApplyQtTranslation keeps exactly one Qt translator installed for the
 * language's locale.
 */
#include "core/ui/language_texts_ui.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLibraryInfo>
#include <QMenu>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTranslator>
#include <memory>

#include "core/language_texts.h"

namespace qp {

// The list is taken by value, so the caller's values stay unchanged. Only exact, case-sensitive
// "NONE" entries are replaced.
QStringList shownChoices(QStringList values) {
    for (QString& v : values)
        if (v == QLatin1String("NONE")) v = LanguageText(txt::NoneEntry);
    return values;
}

// Running set at once gives the control its text as soon as it is registered. The entry's QPointer
// becomes null when the owner is destroyed.
void WindowTexts::add(QObject* owner, std::function<void()> set) {
    set();
    entries_.push_back({owner, std::move(set)});
}

void WindowTexts::text(QAbstractButton* b, LangText t) {
    // Each closure captures the LangText identifier rather than the text, so every relabel looks
    // the text up in the language loaded at that time.
    add(b, [b, t] { b->setText(LanguageText(t)); });
}
void WindowTexts::text(QLabel* l, LangText t) {
    add(l, [l, t] { l->setText(LanguageText(t)); });
}
void WindowTexts::text(QAction* a, LangText t) {
    add(a, [a, t] { a->setText(LanguageText(t)); });
}
void WindowTexts::title(QGroupBox* g, LangText t) {
    add(g, [g, t] { g->setTitle(LanguageText(t)); });
}
void WindowTexts::title(QMenu* m, LangText t) {
    add(m, [m, t] { m->setTitle(LanguageText(t)); });
}
void WindowTexts::caption(QWidget* w, LangText t) {
    add(w, [w, t] { w->setWindowTitle(LanguageText(t)); });
}
void WindowTexts::tab(QTabWidget* tabs, int index, LangText t) {
    // The index is fixed at registration; a relabel always writes to whatever tab sits at that
    // position.
    add(tabs, [tabs, index, t] { tabs->setTabText(index, LanguageText(t)); });
}
void WindowTexts::tip(QWidget* w, LangText t) {
    add(w, [w, t] { w->setToolTip(LanguageText(t)); });
}
void WindowTexts::tip(QAction* a, LangText t) {
    add(a, [a, t] { a->setToolTip(LanguageText(t)); });
}
void WindowTexts::custom(QObject* owner, std::function<void()> set) {
    add(owner, std::move(set));
}

QString ApplyQtTranslation() {
    // The static translator lives for the whole program. It is removed before another one is
    // installed.
    static std::unique_ptr<QTranslator> installed;
    static QString inForce = QStringLiteral("en");
    // The code comes from a language file: only a plain locale name ever becomes a file name.
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z]{2,3}(_[A-Za-z]{2,4})?$"));
    QString code = LanguageLocale();
    // A code such as "de_DE" passes the pattern; anything else, such as a code containing a slash
    // or dot, falls back to "en".
    if (!plain.match(code).hasMatch()) code = QStringLiteral("en");
    // Asking again for the code already in force changes nothing. The comparison is
    // case-sensitive, so "EN" goes on to the removal below.
    if (code == inForce) return inForce;
    if (installed) {
        QCoreApplication::removeTranslator(installed.get());
        installed.reset();
    }
    // The code is reset first, so a load that fails reports English, which matches having no
    // translator installed.
    inForce = QStringLiteral("en");
    if (code.compare(QStringLiteral("en"), Qt::CaseInsensitive) == 0 || !qApp) return inForce;
    auto t = std::make_unique<QTranslator>();
    // Looks for "qtbase_<code>" in Qt's translations folder. On failure, the new translator is
    // simply dropped.
    if (t->load(QStringLiteral("qtbase_") + code,
                QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QCoreApplication::installTranslator(t.get());
        installed = std::move(t);
        inForce = code;
    }
    return inForce;
}

// Entries of destroyed owners stay in the list but are never run.
void WindowTexts::relabel() const {
    for (const Entry& e : entries_)
        if (e.owner) e.set();
}

}  // namespace qp
