// The roll page of the main window: the roll list and number, the chosen roll type's picture and
// flute values, the roll type and roll statistics windows, and the roll result grid as the
// session holds it.

#include <QComboBox>
#include <QDateTime>
#include <QDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPdfDocument>
#include <QPdfView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "app/session_roll_series.h"
#include "app/ui/main_window.h"
#include "core/language.h"
#include "core/language_texts.h"
#include "references/ui/roll_ref_window.h"
#include "results/roll_statistics.h"
#include "results/ui/grid_table_widget.h"
#include "results/ui/roll_stat_window.h"

namespace qp {

namespace {

// A report shown modally, as the help window's viewer shows it.
void showPdfModally(QWidget* parent, const QString& path) {
    // The dialog and the document live on the stack only for the length of exec(). The view and
    // the layout are children of the dialog and are freed with it.
    QDialog d(parent);
    d.setWindowTitle(LanguageText(txt::HelpCaption));
    auto* l = new QVBoxLayout(&d);
    QPdfDocument doc;
    doc.load(path);
    auto* view = new QPdfView(&d);
    view->setDocument(&doc);
    // MultiPage lets the whole report scroll as one column, not one page at a time.
    view->setPageMode(QPdfView::PageMode::MultiPage);
    l->addWidget(view);
    d.setObjectName("RollReportViewer");
    d.resize(800, 700);
    d.exec();
}

// The debug box (shown while debugging): roll image series to and from files, and the
// thresholds of a band-wise series.
QWidget* rollDebugBox(QWidget* parent, MeasurementSession& s) {
    // The lambdas below hold the session by reference, so the session must outlive the box.
    auto* box = new QGroupBox(QStringLiteral("Debug"), parent);
    box->setObjectName("RollDebugBox");
    auto* l = new QHBoxLayout(box);
    auto* load = new QPushButton(QStringLiteral("Load Roll Imgs"), box);
    // The object names LoadRollbtn and SaveRollbtn are how buildRollTypeBox finds these buttons to
    // give them their language texts.
    load->setObjectName("LoadRollbtn");
    auto* save = new QPushButton(QStringLiteral("Save Roll Imgs"), box);
    save->setObjectName("SaveRollbtn");
    // Both edits start from the session's Edit1 and Edit2. They write back on each user edit;
    // textEdited is not emitted by setText, so filling them from code writes nothing back.
    auto* edit1 = new QLineEdit(s.roll.Edit1, box);
    edit1->setObjectName("Edit1");
    auto* edit2 = new QLineEdit(s.roll.Edit2, box);
    edit2->setObjectName("Edit2");
    for (QLineEdit* e : {edit1, edit2})
        e->setFixedWidth(50);
    for (QWidget* w : std::initializer_list<QWidget*>{load, save, edit1, edit2})
        l->addWidget(w);
    l->addStretch(1);
    QObject::connect(load, &QPushButton::clicked, box, [&s] { LoadRollbtnClick(s); });
    QObject::connect(save, &QPushButton::clicked, box, [&s] { SaveRollbtnClick(s); });
    QObject::connect(edit1, &QLineEdit::textEdited, box,
                     [&s](const QString& t) { s.roll.Edit1 = t; });
    QObject::connect(edit2, &QLineEdit::textEdited, box,
                     [&s](const QString& t) { s.roll.Edit2 = t; });
    // The box starts hidden; syncRoll finds it by the object name RollDebugBox and shows it only
    // while session_.DebugOn is set.
    box->setVisible(false);
    return box;
}

}  // namespace

// Rows 0 and 1 hold the roll list and number, and rows 2 to 4 the flute name, height and pitch
// pairs. The picture, the reason, the buttons and the debug box follow, each spanning three
// columns. A stretch row comes last.
QWidget* TFrmMain::buildRollTypeBox(QWidget* page) {
    auto* type = new QGroupBox(page);
    auto* tf = new QGridLayout(type);
    RollListLabel = new QLabel(type);
    RollList = new QComboBox(type);
    RollList->setObjectName("RollList");
    // A single NONE entry stands until the first syncRoll, which replaces the items once the
    // session's list differs.
    RollList->addItems(shownChoices({QStringLiteral("NONE")}));
    RollList->setMinimumWidth(140);
    RollNolabel = new QLabel(type);
    RollNoEdit = new QLineEdit(QStringLiteral("0"), type);
    RollNoEdit->setObjectName("RollNoEdit");
    RollNoEdit->setFixedWidth(110);
    tf->addWidget(RollListLabel, 0, 0);
    tf->addWidget(RollList, 0, 1);
    tf->addWidget(RollNolabel, 1, 0);
    tf->addWidget(RollNoEdit, 1, 1);
    RollFName = new QLabel(type);
    RollFHLabel = new QLabel(type);
    RollFPLabel = new QLabel(type);
    RollFNameValue = new QLabel(QStringLiteral("---"), type);
    RollFHValue = new QLabel(QStringLiteral("---"), type);
    RollFPValue = new QLabel(QStringLiteral("---"), type);
    RollFNameValue->setObjectName("RollFNameValue");
    RollFHValue->setObjectName("RollFHValue");
    RollFPValue->setObjectName("RollFPValue");
    // r counts grid rows. After the three label and value pairs it is 5, so the picture lands in
    // row 5, the reason in 6, the buttons in 7, the debug box in 8, and the stretch goes on row 9.
    int r = 2;
    for (auto [label, value] :
         {std::pair{RollFName, RollFNameValue}, std::pair{RollFHLabel, RollFHValue},
          std::pair{RollFPLabel, RollFPValue}}) {
        tf->addWidget(label, r, 0);
        tf->addWidget(value, r, 1);
        ++r;
    }
    RollTypeImg = new QLabel(type);
    RollTypeImg->setObjectName("RollTypeImg");
    RollTypeImg->setFixedSize(240, 80);
    RollTypeImg->setScaledContents(true);
    tf->addWidget(RollTypeImg, r++, 0, 1, 3);
    RollReasonLabel = new QLabel(type);
    RollReasonLabel->setObjectName("RollReasonLabel");
    RollReasonLabel->setWordWrap(true);
    RollReasonLabel->setStyleSheet(QStringLiteral("color: #a00000"));
    tf->addWidget(RollReasonLabel, r++, 0, 1, 3);
    auto* buttons = new QHBoxLayout();
    RollRefbtn = new QPushButton(type);
    RollRefbtn->setObjectName("RollRefbtn");
    texts_.text(RollRefbtn, txt::RollTypesButton);
    RollStatbtn = new QPushButton(type);
    RollStatbtn->setObjectName("RollStatbtn");
    texts_.text(RollStatbtn, txt::RollStatisticsButton);
    CreateRollPDFReportbtn = new QPushButton(type);
    CreateRollPDFReportbtn->setObjectName("CreateRollPDFReportbtn");
    texts_.text(CreateRollPDFReportbtn, txt::RollReportButton);
    buttons->addWidget(RollRefbtn);
    buttons->addWidget(RollStatbtn);
    buttons->addWidget(CreateRollPDFReportbtn);
    tf->addLayout(buttons, r++, 0, 1, 3);
    // The debug box is built with the session, and its caption and button texts are set afterwards
    // through texts_. The buttons are looked up by the object names given in rollDebugBox.
    QWidget* debugBox = rollDebugBox(type, session_);
    tf->addWidget(debugBox, r++, 0, 1, 3);
    texts_.title(static_cast<QGroupBox*>(debugBox), txt::RollDebugBox);
    texts_.text(debugBox->findChild<QPushButton*>(QStringLiteral("LoadRollbtn")),
                txt::LoadRollImages);
    texts_.text(debugBox->findChild<QPushButton*>(QStringLiteral("SaveRollbtn")),
                txt::SaveRollImages);
    tf->setRowStretch(r, 1);

    // activated is emitted only on a user's choice. The session is told the index unless syncing_
    // is set.
    connect(RollList, &QComboBox::activated, this, [this](int index) {
        if (!syncing_) session_.RollListSelect(index);
    });
    connect(RollNoEdit, &QLineEdit::textEdited, this,
            [this](const QString& t) { session_.roll.RollNo = t; });
    connect(RollRefbtn, &QPushButton::clicked, this, &TFrmMain::RollRefbtnClick);
    connect(RollStatbtn, &QPushButton::clicked, this, &TFrmMain::RollStatbtnClick);
    // The roll report beside the roll type it belongs to, as the page's "PDF report" makes it.
    connect(CreateRollPDFReportbtn, &QPushButton::clicked, this,
            [this] { ReportbtnClick(ResultPage::CorrugatedRoll); });
    return type;
}

// Both windows work on the session's roll type list. The callbacks given to RollStatFrm read the
// session when they are called, so a later change of ReportsDirname or units is seen. syncRoll at
// the end uses the widgets that buildRollTypeBox makes, so that method must run first.
void TFrmMain::buildRollWindows() {
    FrmRollRef = new TFrmRollRef(session_.roll.types, session_.HomeDir, session_.cf_inifile, this);
    RollStatFrm = new TRollStatFrm(session_.roll.types, session_.HomeDir, this);
    RollStatFrm->reportsDir = [this] { return session_.ReportsDirname; };
    RollStatFrm->unitFormat = [this] { return session_.unitFormat(); };
    // The viewer is parented to the statistics window, so it opens over that window.
    RollStatFrm->showReport = [this](const QString& path) { showPdfModally(RollStatFrm, path); };
    RollStatFrm->createReport = [this](const TRollStatisticsReport& content, const QString& id) {
        session_.CreateRollStatisticsReport(content, id, QDateTime::currentDateTime());
    };
    connect(&session_, &MeasurementSession::viewChanged, this, &TFrmMain::syncRoll);
    connect(&session_, &MeasurementSession::gridsChanged, this, &TFrmMain::syncRoll);
    connect(&session_, &MeasurementSession::statisticsChanged, this, &TFrmMain::syncRoll);
    // On a language change, both windows relabel first, then the page is synced and the standard
    // list refreshed.
    connect(&session_, &MeasurementSession::languageChanged, this, [this] {
        FrmRollRef->SetLanguage();
        RollStatFrm->SetLanguage();
        syncRoll();
        showStandardList();
    });
    syncRoll();
}

void TFrmMain::syncRoll() {
    const TRollModeState& st = session_.roll;
    // The roll list follows the session's; the user's choice reaches the session on activation.
    QStringList shown;
    // The items are rebuilt only when the shown texts differ from shownChoices(st.RollList). The
    // signals are blocked meanwhile, so clearing and refilling sends no selection signals.
    for (int i = 0; i < RollList->count(); ++i)
        shown.append(RollList->itemText(i));
    const QStringList wanted = shownChoices(st.RollList);
    if (shown != wanted) {
        const QSignalBlocker block(RollList);
        RollList->clear();
        RollList->addItems(wanted);
    }
    // setCurrentIndex runs only on a difference. A RollListIndex of -1 leaves the combo box with
    // no selection.
    if (RollList->currentIndex() != st.RollListIndex) {
        const QSignalBlocker block(RollList);
        RollList->setCurrentIndex(st.RollListIndex);
    }
    // The text is set only when it differs, so a sync while the user types does not reset the
    // edit.
    if (RollNoEdit->text() != st.RollNo) RollNoEdit->setText(st.RollNo);

    const TRoll* t = st.types.selected();
    if (t) {
        RollFNameValue->setText(t->Flute);
        // FH and FR are shown with three decimals; 4.5 becomes "4.500". The pitch row shows FR.
        RollFHValue->setText(QString::number(t->FH, 'f', 3));
        RollFPValue->setText(QString::number(t->FR, 'f', 3));
        // The next position to measure is marked.
        RollTypeImg->setPixmap(
            QPixmap::fromImage(DrawRoll(LoadRollPicture(session_.HomeDir), t->W, rollPositions(*t),
                                        session_.stats.RollStatCount, session_.rollWearColours())));
    } else {
        for (QLabel* l : {RollFNameValue, RollFHValue, RollFPValue})
            l->setText(QStringLiteral("---"));
        // With no type selected, the label shows a white image. The label scales its contents into
        // its fixed 240 by 80 size, and 400 by 133 keeps about the same 3:1 shape.
        QImage white(400, 133, QImage::Format_RGB32);
        white.fill(Qt::white);
        RollTypeImg->setPixmap(QPixmap::fromImage(white));
    }
    // The reason appears only in a roll mode when no roll type was found; otherwise it is cleared.
    RollReasonLabel->setText(isRollMode(session_.capcreasetype) && !st.found ? st.reason
                                                                             : QString());

    // RollGrid must be a GridTableWidget for this cast to hold.
    static_cast<GridTableWidget*>(RollGrid)->showTable(st.RollGrid);
    if (auto* debug = findChild<QGroupBox*>(QStringLiteral("RollDebugBox")))
        debug->setVisible(session_.DebugOn);
}

// FillMTypeList runs after the reload so the window lists the fresh types. RollTypesChanged runs
// after the modal window closes.
void TFrmMain::RollRefbtnClick() {
    // The list is read again at each opening: another program may have changed it.
    session_.roll.types.LoadMTypeList(rollTypeListPath(session_.HomeDir));
    FrmRollRef->FillMTypeList(-1);
    FrmRollRef->exec();
    session_.RollTypesChanged();
}

void TFrmMain::RollStatbtnClick() {
    // The window receives the session's current roll list before it opens. The page is synced
    // after it closes.
    RollStatFrm->setRollList(session_.roll.RollList);
    RollStatFrm->exec();
    syncRoll();
}

}  // namespace qp
