/*
 * Builds the settings dialog as tabbed pages with a close button and a range-error label, all made
 * once in the constructor. The controls are not bound to TMainSettings: prepare() copies a
 * TSettingsChoice from SettingsForDialog into them, choice() reads them back, and done() hands
 * that choice to ApplySettings whenever the dialog closes. A few edits act at once instead: report
 * text is mirrored into the settings on each change, a unit click updates Units and emits
 * unitsChanged, and a language click loads the language and emits languageChanged. SetLanguage
 * only relabels, so it can run again after a language change.
 */
#include "app/ui/settings_dialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include "app/report_logo.h"
#include "app/user_prompts.h"
#include "core/language.h"
#include "core/language_texts.h"
#include "core/settings_keys.h"
#include "history/plant_database.h"

namespace qp {

namespace {

// A 24 x 16 bar chart for beside the histogram option: six 3-pixel-wide bars on a 4-pixel pitch,
// each standing on the bottom edge; the first spans x 1 to 3 and rises 4 pixels from y 12.
QPixmap histogramPicture() {
    QPixmap pm(24, 16);
    pm.fill(Qt::white);
    QPainter p(&pm);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 160));
    const int bars[] = {4, 9, 14, 11, 6, 3};
    for (int i = 0; i < 6; ++i)
        p.drawRect(1 + i * 4, 16 - bars[i], 3, bars[i]);
    return pm;
}

// Registers the button under `id`, so checkedId() and button(id) map straight back to setting
// values; the layout's widget takes ownership once the layout is installed.
QRadioButton* addRadio(QButtonGroup* group, QLayout* layout, const QString& text, int id,
                       const QString& name) {
    auto* b = new QRadioButton(text);
    b->setObjectName(name);
    group->addButton(b, id);
    layout->addWidget(b);
    return b;
}

QCheckBox* addCheck(QLayout* layout, const QString& text, const QString& name) {
    auto* c = new QCheckBox(text);
    c->setObjectName(name);
    layout->addWidget(c);
    return c;
}

}  // namespace

TFrmSettings::TFrmSettings(TMainSettings& settings, UserPrompts& prompts, QWidget* parent)
    : QDialog(parent), LogoBmp(settings.LogoBmp), s_(settings), prompts_(&prompts) {
    setObjectName("FrmSettings");
    // LogoBmp is a reference to settings.LogoBmp, so this resets the main window's logo to a blank
    // white picture until setReportLogo or LoadReportFiles supplies one.
    LogoBmp = QImage(kLogoWidth, kLogoHeight, QImage::Format_BGR888);
    LogoBmp.fill(Qt::white);

    pages_ = new QTabWidget;
    pages_->setObjectName("PageControl");

    // ---- Language -----------------------------------------------------------------------
    auto* langPage = new QWidget;
    auto* langLayout = new QVBoxLayout(langPage);
    languageList_ = new QListWidget;
    languageList_->setObjectName("LanguageList");
    languageList_->setFlow(QListView::LeftToRight);
    languageList_->setWrapping(true);
    languageList_->setResizeMode(QListView::Adjust);
    // The filter passes the list's resize events to layoutLanguageColumns, which keeps the three
    // columns fitted to the width.
    languageList_->installEventFilter(this);
    langLayout->addWidget(languageList_);
    connect(languageList_, &QListWidget::itemClicked, this, &TFrmSettings::languageClicked);
    // Tab texts stay empty here and SetLanguage sets them by index, so the order of the addTab
    // calls must match the indices used there (0 language to 4 history).
    pages_->addTab(langPage, QString());

    // ---- Additional ---------------------------------------------------------------------
    auto* addPage = new QWidget;
    auto* addLayout = new QVBoxLayout(addPage);
    unitBox_ = new QGroupBox;
    auto* unitBox = unitBox_;
    auto* unitLayout = new QHBoxLayout(unitBox);
    // The ids are the kUnit constants, so idClicked hands the stored unit value itself to
    // unitChange.
    unitGroup_ = new QButtonGroup(this);
    addRadio(unitGroup_, unitLayout, "mm", kUnitMM, "UnitMM");
    addRadio(unitGroup_, unitLayout, "Inch", kUnitInch, "UnitInch");
    addRadio(unitGroup_, unitLayout, "mil", kUnitMil, "UnitMil");
    connect(unitGroup_, &QButtonGroup::idClicked, this, &TFrmSettings::unitChange);
    digitsBox_ = new QGroupBox;
    auto* digitsBox = digitsBox_;
    auto* digitsLayout = new QHBoxLayout(digitsBox);
    digitsGroup_ = new QButtonGroup(this);
    // Ids 0 to 2; the captions depend on the unit and are written by unitChange.
    for (int i = 0; i < 3; ++i)
        digitsButtons_[i] =
            addRadio(digitsGroup_, digitsLayout, QString(), i, QStringLiteral("Digits%1").arg(i));
    auto* histRow = new QHBoxLayout;
    histOn_ = addCheck(histRow, QString(), "HistOnCheck");
    auto* histPic = new QLabel;
    histPic->setPixmap(histogramPicture());
    histRow->addWidget(histPic);
    histRow->addStretch();
    auto* optionLayout = new QVBoxLayout;
    rotate_ = addCheck(optionLayout, QString(), "RotateCheck");
    newWBE_ = addCheck(optionLayout, QString(), "NewWBECheck");
    auto* filterRow = new QHBoxLayout;
    wbeFilter_ = new QSpinBox;
    wbeFilter_->setObjectName("WBEFilterSpin");
    wbeFilter_->setRange(0, 10);
    filterRow->addWidget(wbeFilter_);
    wbeFilterLabel_ = new QLabel;
    filterRow->addWidget(wbeFilterLabel_);
    filterLabel_ = new QLabel;
    filterLabel_->setObjectName("Filterlabel");
    filterRow->addWidget(filterLabel_);
    filterRow->addStretch();
    addLayout->addWidget(unitBox);
    addLayout->addWidget(digitsBox);
    addLayout->addLayout(histRow);
    addLayout->addLayout(optionLayout);
    addLayout->addLayout(filterRow);
    addLayout->addStretch();
    pages_->addTab(addPage, QString());

    // ---- Reports ------------------------------------------------------------------------
    auto* repPage = new QWidget;
    auto* repLayout = new QVBoxLayout(repPage);
    auto* logoRow = new QHBoxLayout;
    logoFrame_ = new QLabel;
    logoFrame_->setObjectName("LogoFrame");
    logoFrame_->setFixedSize(kLogoWidth + 4, kLogoHeight + 4);
    logoFrame_->setFrameShape(QFrame::Box);
    logoFrame_->setAlignment(Qt::AlignCenter);
    openLogo_ = new QPushButton;
    auto* openLogo = openLogo_;
    openLogo->setObjectName("OpenLogobtn");
    connect(openLogo, &QPushButton::clicked, this, &TFrmSettings::OpenLogobtnClick);
    logoRow->addWidget(logoFrame_);
    logoRow->addWidget(openLogo, 0, Qt::AlignTop);
    logoRow->addStretch();
    reportText_ = new QPlainTextEdit;
    reportText_->setObjectName("ReportText");
    reportText_->setLineWrapMode(QPlainTextEdit::NoWrap);
    // Reports print the text as it stands in the box.
    connect(reportText_, &QPlainTextEdit::textChanged, this,
            [this] { s_.ReportText = reportText(); });
    exportBox_ = new QGroupBox;
    auto* exportBox = exportBox_;
    auto* exportLayout = new QHBoxLayout(exportBox);
    separatorBox_ = new QGroupBox;
    auto* sepBox = separatorBox_;
    auto* sepLayout = new QHBoxLayout(sepBox);
    separatorGroup_ = new QButtonGroup(this);
    // Id 0 is the point, id 1 the comma; choice() turns no selection into 0.
    addRadio(separatorGroup_, sepLayout, "0.00", 0, "Separator0");
    addRadio(separatorGroup_, sepLayout, "0,00", 1, "Separator1");
    exportLayout->addWidget(sepBox);
    outputHeader_ = addCheck(exportLayout, QString(), "OutputHeaderCheck");
    repLayout->addLayout(logoRow);
    enterTextLabel_ = new QLabel;
    enterTextLabel_->setObjectName("EnterTextLabel");
    repLayout->addWidget(enterTextLabel_);
    repLayout->addWidget(reportText_, 1);
    repLayout->addWidget(exportBox);
    fileJob_ = addCheck(repLayout, QString(), "FileJobCheck");
    outputFilename_ = addCheck(repLayout, QString(), "OutputFilenameCheck");
    pages_->addTab(repPage, QString());

    // ---- Roll (hidden) ------------------------------------------------------------------
    auto* rollPage = new QWidget;
    auto* rollLayout = new QVBoxLayout(rollPage);
    rollAlgGroup_ = new QButtonGroup(this);
    // Ids 0 to 3 stand for ALG1 to ALG4; choice() turns no selection into 0.
    for (int i = 0; i < 4; ++i)
        addRadio(rollAlgGroup_, rollLayout, QStringLiteral("ALG%1").arg(i + 1), i,
                 QStringLiteral("RollAlg%1").arg(i));
    // Parented to the page but in no layout and hidden, so it keeps 3 unless set through the
    // widget; FluteImgs() reports it.
    fluteImgs_ = new QSpinBox(rollPage);
    fluteImgs_->setObjectName("FluteImgs");
    fluteImgs_->setRange(0, 9);
    fluteImgs_->setValue(3);
    fluteImgs_->hide();
    // addTab returns the new tab's index (3); hiding it keeps that index, so SetLanguage still
    // addresses the history tab as 4.
    pages_->setTabVisible(pages_->addTab(rollPage, QString()), false);

    // ---- History --------------------------------------------------------------------------
    auto* historyPage = new QWidget;
    auto* historyLayout = new QVBoxLayout(historyPage);
    historyImages_ = addCheck(historyLayout, QString(), "HistoryImagesCheck");
    auto* daysRow = new QHBoxLayout;
    historyDays_ = new QSpinBox;
    historyDays_->setObjectName("HistoryDaysSpin");
    historyDays_->setRange(keys::HISTORYIMAGEDAYS.minValue, keys::HISTORYIMAGEDAYS.maxValue);
    historyDaysLabel_ = new QLabel;
    daysRow->addWidget(historyDays_);
    daysRow->addWidget(historyDaysLabel_);
    daysRow->addStretch();
    historyLayout->addLayout(daysRow);
    // The days field is usable only while history images are kept.
    connect(historyImages_, &QCheckBox::toggled, historyDays_, &QWidget::setEnabled);
    historyDbLabel_ = new QLabel;
    historyDbLabel_->setWordWrap(true);
    historyLayout->addWidget(historyDbLabel_);
    historyDb_ = new QLineEdit;
    historyDb_->setObjectName("HistoryDbEdit");
    // Typing is capped at the length the configuration key allows.
    historyDb_->setMaxLength(keys::HISTORYDB.size);
    historyDb_->setPlaceholderText(QStringLiteral("postgresql://user@host/database"));
    historyLayout->addWidget(historyDb_);
    historyLayout->addStretch();
    pages_->addTab(historyPage, QString());

    // ---- beside the pages ---------------------------------------------------------------
    closeButton_ = new QPushButton;
    closeButton_->setObjectName("Closebtn");
    closeButton_->setDefault(true);
    connect(closeButton_, &QPushButton::clicked, this, &TFrmSettings::ClosebtnClick);
    auto* side = new QVBoxLayout;
    side->addStretch();
    side->addWidget(closeButton_);
    // A number field takes no keystroke that leaves its range; the refusal is said here, so a
    // typed "999" does not silently stay "9".
    rangeMessage_ = new QLabel;
    rangeMessage_->setObjectName("RangeMessage");
    rangeMessage_->setStyleSheet(QStringLiteral("color: #b00000;"));
    rangeMessage_->setWordWrap(true);
    rangeMessage_->hide();
    // Both spin boxes share the one message: the line edit inside a QSpinBox emits inputRejected
    // when a keystroke fails validation, and any accepted value change hides the message again.
    for (QSpinBox* box : {wbeFilter_, historyDays_}) {
        if (auto* edit = box->findChild<QLineEdit*>()) {
            connect(edit, &QLineEdit::inputRejected, this, [this, box] {
                rangeMessage_->setText(LanguageText(txt::SettingsTypedOutOfRange)
                                           .arg(box->minimum())
                                           .arg(box->maximum()));
                rangeMessage_->show();
            });
        }
        connect(box, &QSpinBox::valueChanged, rangeMessage_, &QWidget::hide);
    }
    auto* left = new QVBoxLayout;
    left->addWidget(pages_, 1);
    left->addWidget(rangeMessage_);
    // Pages and message on the left take the stretch; the close button column stays at its own
    // width on the right.
    auto* main = new QHBoxLayout(this);
    main->addLayout(left, 1);
    main->addLayout(side);

    // Both calls need every control made above, so they come last.
    showLogo();
    SetLanguage();
    resize(620, 420);
}

void TFrmSettings::SetLanguage() {
    const auto t = [](int k) { return LanguageText(sec::FRMSETTINGS, k); };
    setWindowTitle(t(1));
    pages_->setTabText(0, t(2));
    pages_->setTabText(1, t(3));
    pages_->setTabText(2, t(4));
    openLogo_->setText(t(6));
    enterTextLabel_->setText(t(7));
    exportBox_->setTitle(t(8));
    separatorBox_->setTitle(t(9));
    outputHeader_->setText(t(10));
    rotate_->setText(t(12));
    fileJob_->setText(t(13));
    outputFilename_->setText(t(14));
    newWBE_->setText(t(15));
    filterLabel_->setText(LanguageText(sec::MAINPANEL, 6));
    unitBox_->setTitle(LanguageText(txt::SettingsUnits));
    digitsBox_->setTitle(LanguageText(txt::SettingsDecimals));
    histOn_->setText(LanguageText(txt::SettingsHistOn));
    // The field takes no value outside its range, so the range stands beside it.
    wbeFilterLabel_->setText(
        LanguageText(txt::SettingsWBEFilter) +
        QStringLiteral(" (%1 - %2)").arg(wbeFilter_->minimum()).arg(wbeFilter_->maximum()));
    closeButton_->setText(LanguageText(txt::SettingsClose));
    pages_->setTabText(3, LanguageText(txt::SettingsRollPage));
    pages_->setTabText(4, LanguageText(txt::HistoryCaption));
    historyImages_->setText(LanguageText(txt::SettingsHistoryImages));
    historyDaysLabel_->setText(LanguageText(txt::SettingsHistoryDays));
    historyDbLabel_->setText(LanguageText(txt::SettingsHistoryDb));
}

int TFrmSettings::FluteImgs() const {
    return fluteImgs_->value();
}

// An empty box gives an empty list rather than one empty line; a trailing newline still gives a
// final empty entry, so "abc\n" becomes "abc" and "".
QStringList TFrmSettings::reportText() const {
    QStringList lines = reportText_->toPlainText().split(u'\n');
    if (lines.size() == 1 && lines[0].isEmpty()) lines.clear();
    return lines;
}

void TFrmSettings::setReportText(const QStringList& lines) {
    // The settings are set first; setPlainText then fires textChanged, whose handler writes the
    // same lines back.
    s_.ReportText = lines;
    reportText_->setPlainText(lines.join(u'\n'));
}

void TFrmSettings::setReportLogo(const QImage& logo) {
    // A null image keeps the current logo; any other is converted to the 24-bit format the logo is
    // held in.
    if (logo.isNull()) return;
    LogoBmp = logo.convertToFormat(QImage::Format_BGR888);
    showLogo();
}

void TFrmSettings::LoadReportFiles(const QImage& brandLogo) {
    // The free function fills the logo and text in s_; this then shows the logo and puts the text
    // into the box.
    qp::LoadReportFiles(s_, brandLogo);
    showLogo();
    setReportText(s_.ReportText);
}

void TFrmSettings::showLogo() {
    // Only the frame gets a scaled copy; LogoBmp keeps its own size.
    logoFrame_->setPixmap(QPixmap::fromImage(LogoBmp).scaled(
        kLogoWidth, kLogoHeight, Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

void TFrmSettings::prepare() {
    const TSettingsChoice c = SettingsForDialog(s_);
    histOn_->setChecked(c.histOn);
    rotate_->setChecked(c.rotate);
    newWBE_->setChecked(c.newWBE);
    fileJob_->setChecked(c.fileJob);
    outputFilename_->setChecked(c.outputFilename);
    wbeFilter_->setValue(c.wbeFilter);
    // A stored value beyond the entries selects the last one, as a radio group does.
    if (c.digits >= 0) digitsButtons_[std::min(c.digits, 2)]->setChecked(true);
    // Any nonzero komma selects the comma button.
    if (auto* b = separatorGroup_->button(c.komma != 0 ? 1 : 0)) b->setChecked(true);
    outputHeader_->setChecked(c.outputHeader);
    // c.unit must be one of the three unit ids; this lookup, unlike its neighbours, is not checked
    // for null.
    unitGroup_->button(c.unit)->setChecked(true);
    // Called directly because setChecked does not emit idClicked; it relabels the decimals, sets
    // s_.Units and emits unitsChanged.
    unitChange(c.unit);
    if (auto* b = rollAlgGroup_->button(c.rollAlg)) b->setChecked(true);
    historyImages_->setChecked(c.historyImages);
    historyDays_->setValue(c.historyImageDays);
    // Set directly too, because toggled fires only when the check state actually changes.
    historyDays_->setEnabled(c.historyImages);
    historyDb_->setText(c.historyDb);
}

void TFrmSettings::Settings1Click() {
    // The modal dialog opens on the stored values; exec returns after done() has applied the
    // choice.
    prepare();
    exec();
}

TSettingsChoice TFrmSettings::choice() const {
    TSettingsChoice c;
    // No checked unit falls back to millimetres; digits is passed on as -1 when no button is
    // checked.
    c.unit = unitGroup_->checkedId() < 0 ? kUnitMM : unitGroup_->checkedId();
    c.digits = digitsGroup_->checkedId();
    c.komma = separatorGroup_->checkedId() == 1 ? 1 : 0;
    c.outputHeader = outputHeader_->isChecked();
    c.histOn = histOn_->isChecked();
    c.rotate = rotate_->isChecked();
    c.newWBE = newWBE_->isChecked();
    c.fileJob = fileJob_->isChecked();
    c.outputFilename = outputFilename_->isChecked();
    c.wbeFilter = wbeFilter_->value();
    // No selection becomes algorithm index 0.
    c.rollAlg = std::max(0, rollAlgGroup_->checkedId());
    c.historyImages = historyImages_->isChecked();
    c.historyImageDays = historyDays_->value();
    c.historyDb = historyDb_->text().trimmed();
    return c;
}

void TFrmSettings::unitChange(int unit) {
    // DecimalsLabels must give at least three entries. Runs on clicks and from prepare(), so Units
    // changes as soon as a unit is clicked, before the dialog closes.
    const QStringList labels = DecimalsLabels(unit);
    for (int i = 0; i < 3; ++i)
        digitsButtons_[i]->setText(labels[i]);
    s_.Units = UnitsOfChoice(unit);
    emit unitsChanged();
}

void TFrmSettings::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // The list is rebuilt on every showing, so language files added since the last opening appear,
    // and the current language is selected again.
    fillLanguageList();
}

void TFrmSettings::fillLanguageList() {
    languageList_->clear();
    languageList_->addItems(LanguageNames(languageFolder));
    layoutLanguageColumns();
    for (int i = 0; i < languageList_->count(); ++i)
        if (languageList_->item(i)->text() == s_.Sprache) languageList_->setCurrentRow(i);
}

void TFrmSettings::layoutLanguageColumns() {
    // Three columns: every entry is a cell a third of the list wide.
    const QSize cell(std::max(40, languageList_->viewport()->width() / 3 - 6),
                     languageList_->fontMetrics().height() + 6);
    languageList_->setGridSize(cell);
    for (int i = 0; i < languageList_->count(); ++i)
        languageList_->item(i)->setSizeHint(cell);
}

bool TFrmSettings::eventFilter(QObject* watched, QEvent* e) {
    // The event is still passed on after the cells are recomputed.
    if (watched == languageList_ && e->type() == QEvent::Resize) layoutLanguageColumns();
    return QDialog::eventFilter(watched, e);
}

void TFrmSettings::languageClicked(QListWidgetItem* item) {
    if (!item) return;
    const QString old = s_.Sprache;
    // The name is set before loading, so the loader and the settings agree; without a loader a
    // click only changes the name.
    s_.Sprache = item->text();
    if (loadLanguage) {
        QString error;
        if (!loadLanguage(s_.Sprache, &error)) {
            // The program keeps running in the language it has.
            s_.Sprache = old;
            // The loader's reason is shown when it gave one, else a general message with the
            // chosen name; the old row is then selected again.
            prompts_->message(error.isEmpty()
                                  ? MessageText(txt::LanguageNotLoadedName).arg(item->text())
                                  : error);
            for (int i = 0; i < languageList_->count(); ++i)
                if (languageList_->item(i)->text() == old) languageList_->setCurrentRow(i);
            return;
        }
    }
    emit languageChanged();
}

void TFrmSettings::OpenLogobtnClick() {
    FileDialogOptions o;
    o.title = LanguageText(txt::SettingsOpenLogo);
    o.startDir = s_.HomeDir;
    o.filters = {LanguageText(txt::SettingsPictureFilter)};
    const QString file = prompts_->openFileName(o);
    // A cancelled dialog changes nothing; a file that yields no picture is reported and the logo
    // is kept.
    if (file.isEmpty()) return;
    const QImage logo = FitLogo(LoadLogoPicture(file));
    if (logo.isNull()) {
        prompts_->message(MessageText(txt::LogoNoPicture).arg(file));
        return;
    }
    // The new logo is in use before it is saved into the home folder; a failed save is only
    // reported.
    LogoBmp = logo;
    showLogo();
    QString error;
    if (!SaveReportLogo(s_.HomeDir, LogoBmp, &error))
        prompts_->message(MessageText(txt::LogoNotSaved).arg(error));
}

void TFrmSettings::ClosebtnClick() {
    QString error;
    // A failed save is reported, but the dialog still closes; accept() goes through done(), which
    // applies the settings.
    if (!SaveReportText(s_.HomeDir, reportText(), &error))
        prompts_->message(MessageText(txt::ReportTextNotSaved).arg(error));
    accept();
}

void TFrmSettings::done(int r) {
    // accept() and reject() both end here, so the settings are applied however the dialog closes.
    TSettingsChoice c = choice();
    // A plant database connection that is none, or that holds a password, is not stored: the
    // one in force stays, and the user is told why.
    history::PlantConnection plant;
    QString why;
    // An empty field skips the check and is passed on as empty.
    if (!c.historyDb.isEmpty() && !history::parsePlantUri(c.historyDb, plant, &why)) {
        prompts_->message(LanguageText(txt::SettingsHistoryDbRefused).arg(why));
        // Falls back to the connection the settings hold now and shows it in the field again.
        c.historyDb = SettingsForDialog(s_).historyDb;
        historyDb_->setText(c.historyDb);
    }
    QString error;
    if (!ApplySettings(s_, c, &error)) prompts_->message(error);
    // Emitted even when ApplySettings reported an error.
    emit settingsApplied();
    QDialog::done(r);
}

}  // namespace qp
