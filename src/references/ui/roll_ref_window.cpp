/*
 * Builds and drives the roll type dialog: a sorted list of roll types, a record group of text
 * boxes with a measurement-position grid and a roll picture, and a close button. Selecting a row
 * copies that entry of the shared TRollTypes into the boxes (SetMParameters). Confirming copies
 * the boxes back (GetMParameters), saves the whole list and rebuilds the list box. editing_ is set
 * only by EnableMTypeRecord, and adding_ marks an appended entry that Cancel removes again.
 * Password entry and messages go through the replaceable askPassword and showMessage members, so
 * every handler can run without a real dialog.
 */
#include "references/ui/roll_ref_window.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/language.h"
#include "core/language_texts.h"
#include "core/numeric.h"

namespace qp {

namespace {

// Draws a 14×14 transparent pixmap with a black-outlined circle filled in c, inset by 1 px. It
// marks the yellow and red flag boxes.
QLabel* dot(QWidget* parent, const QColor& c) {
    QPixmap pm(14, 14);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(c);
    p.setPen(Qt::black);
    p.drawEllipse(1, 1, 12, 12);
    auto* l = new QLabel(parent);
    l->setPixmap(pm);
    return l;
}

// Text boxes take no TAB or line break (a paste turns them into blanks): the list file is
// TAB-separated and line-based.
QLineEdit* textBox(QWidget* parent, const char* name) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    // Each change is run through rollBoxText, and the box is rewritten only when the result
    // differs. The textChanged that setText raises then sees clean text and does not recurse, and
    // the cursor is put back because setText moves it to the end.
    QObject::connect(e, &QLineEdit::textChanged, e, [e](const QString& t) {
        const QString clean = rollBoxText(t);
        if (clean != t) {
            const int pos = e->cursorPosition();
            e->setText(clean);
            e->setCursorPosition(pos);
        }
    });
    return e;
}

}  // namespace

TFrmRollRef::TFrmRollRef(TRollTypes& types, QString homeDir, QString iniPath, QWidget* parent)
    : QDialog(parent), types_(types), homeDir_(std::move(homeDir)), iniPath_(std::move(iniPath)) {
    setObjectName("FrmRollRef");
    setModal(true);
    auto* top = new QHBoxLayout(this);

    auto* left = new QVBoxLayout();
    MTypeListboxLabel = new QLabel(this);
    MTypeListBox = new QListWidget(this);
    MTypeListBox->setObjectName("MTypeListBox");
    MTypeListBox->setSortingEnabled(true);
    MTypeListBox->setMinimumWidth(160);
    left->addWidget(MTypeListboxLabel);
    left->addWidget(MTypeListBox, 1);

    auto* panelRow = new QHBoxLayout();
    MTEditPanel = new QWidget(this);
    MTEditPanel->setObjectName("MTEditPanel");
    auto* pl = new QHBoxLayout(MTEditPanel);
    pl->setContentsMargins(0, 0, 0, 0);
    // Each button gets a fixed 34 px width and belongs to MTEditPanel, so enabling or disabling
    // the panel switches all five buttons at once.
    auto button = [&](const char* name, const char* text) {
        auto* b = new QPushButton(QString::fromUtf8(text), MTEditPanel);
        b->setObjectName(name);
        b->setFixedWidth(34);
        pl->addWidget(b);
        return b;
    };
    MAddbtn = button("MAddbtn", "+");
    MDeletebtn = button("MDeletebtn", "\u2212");
    MEditbtn = button("MEditbtn", "\u270E");
    MOKBtn = button("MOKBtn", "\u2713");
    MCancelbtn = button("MCancelbtn", "\u2717");
    // The panel starts locked, and only Label11Click unlocks it after a password check.
    MTEditPanel->setEnabled(false);
    Label11 = new QToolButton(this);
    Label11->setObjectName("Label11");
    Label11->setText(QStringLiteral("..."));
    Label11->setAutoRaise(true);
    panelRow->addWidget(MTEditPanel);
    panelRow->addWidget(Label11);
    panelRow->addStretch(1);
    left->addLayout(panelRow);
    top->addLayout(left);

    MTypeRecord = new QGroupBox(this);
    MTypeRecord->setObjectName("MTypeRecord");
    MTypeRecord->setAutoFillBackground(true);
    auto* g = new QGridLayout(MTypeRecord);
    // The English text argument is ignored. The key is stored as the "langKey" property and the
    // label is kept in labels_, so SetLanguage can set its caption from sec::ROLLREF.
    auto label = [&](int k, const char*) {
        auto* l = new QLabel(MTypeRecord);
        l->setProperty("langKey", k);
        labels_.append(l);
        return l;
    };
    auto mm = [&] { return new QLabel(QStringLiteral("mm"), MTypeRecord); };
    TypeIDEdit = textBox(MTypeRecord, "TypeIDEdit");
    RollWidthEdit = new QLineEdit(MTypeRecord);
    RollWidthEdit->setObjectName("RollWidthEdit");
    // Width and diameter take only whole numbers from 0 to 999999. The flute height and pitch
    // boxes get no validator, so they can hold decimal text.
    RollWidthEdit->setValidator(new QIntValidator(0, 999999, RollWidthEdit));
    RollDEdit = new QLineEdit(MTypeRecord);
    RollDEdit->setObjectName("RollDEdit");
    RollDEdit->setValidator(new QIntValidator(0, 999999, RollDEdit));
    SFTreatmentEdit = textBox(MTypeRecord, "SFTreatmentEdit");
    FluteEdit = textBox(MTypeRecord, "FluteEdit");
    FluteHEdit = new QLineEdit(MTypeRecord);
    FluteHEdit->setObjectName("FluteHEdit");
    FlutePitchEdit = new QLineEdit(MTypeRecord);
    FlutePitchEdit->setObjectName("FlutePitchEdit");
    CommentEdit = textBox(MTypeRecord, "CommentEdit");
    int r = 0;
    g->addWidget(label(3, "Type ID"), r, 0);
    g->addWidget(TypeIDEdit, r++, 1, 1, 2);
    g->addWidget(label(4, "Roll width"), r, 0);
    g->addWidget(RollWidthEdit, r, 1);
    g->addWidget(mm(), r++, 2);
    g->addWidget(label(5, "Roll D"), r, 0);
    g->addWidget(RollDEdit, r, 1);
    g->addWidget(mm(), r++, 2);
    g->addWidget(label(6, "Surface treatment"), r, 0);
    g->addWidget(SFTreatmentEdit, r++, 1, 1, 2);
    g->addWidget(label(7, "Flute"), r, 0);
    g->addWidget(FluteEdit, r++, 1, 1, 2);
    g->addWidget(label(8, "Flute Height"), r, 0);
    g->addWidget(FluteHEdit, r, 1);
    g->addWidget(mm(), r++, 2);
    g->addWidget(label(9, "Flute Pitch"), r, 0);
    g->addWidget(FlutePitchEdit, r, 1);
    g->addWidget(mm(), r++, 2);
    g->addWidget(label(10, "Comment:"), r, 0);
    g->addWidget(CommentEdit, r++, 1, 1, 2);
    g->addWidget(label(11, "Number of Measurements"), r, 0);
    NoMessEdit = new QSpinBox(MTypeRecord);
    NoMessEdit->setObjectName("NoMessEdit");
    NoMessEdit->setRange(1, kMaxRollPositions);
    NoMessEdit->setValue(1);
    g->addWidget(NoMessEdit, r++, 1);
    auto* flags = new QHBoxLayout();
    YFlagEdit = new QLineEdit(QStringLiteral("0.080"), MTypeRecord);
    YFlagEdit->setObjectName("YFlagEdit");
    RedFlagEdit = new QLineEdit(QStringLiteral("0.130"), MTypeRecord);
    RedFlagEdit->setObjectName("RedFlagEdit");
    flags->addWidget(dot(MTypeRecord, QColor(255, 255, 0)));
    flags->addWidget(YFlagEdit);
    flags->addWidget(mm());
    flags->addSpacing(12);
    flags->addWidget(dot(MTypeRecord, QColor(255, 0, 0)));
    flags->addWidget(RedFlagEdit);
    flags->addWidget(mm());
    g->addLayout(flags, r++, 0, 1, 3);

    auto* posCol = new QVBoxLayout();
    posCol->addWidget(label(12, "Measurement Positions:"));
    // The grid always has kMaxRollPositions rows, whatever NoMessEdit says, and boxes() reads
    // every row.
    MessPosGrid = new QTableWidget(kMaxRollPositions, 1, MTypeRecord);
    MessPosGrid->setObjectName("MessPosGrid");
    MessPosGrid->horizontalHeader()->hide();
    MessPosGrid->horizontalHeader()->setStretchLastSection(true);
    MessPosGrid->setFixedWidth(110);
    // The filter lets Return or Enter in the grid redraw the roll picture from the typed
    // positions.
    MessPosGrid->installEventFilter(this);
    posCol->addWidget(MessPosGrid, 1);
    // The position column spans rows 0 to r−1 in grid column 3, beside every field. The picture
    // then takes row r across all four columns.
    g->addLayout(posCol, 0, 3, r, 1);
    MTypeImg = new QLabel(MTypeRecord);
    MTypeImg->setObjectName("MTypeImg");
    MTypeImg->setFixedSize(kRollPictureWidth, kRollPictureHeight);
    g->addWidget(MTypeImg, r++, 0, 1, 4);
    top->addWidget(MTypeRecord, 1);

    exitbtn = new QPushButton(this);
    exitbtn->setObjectName("exitbtn");
    auto* right = new QVBoxLayout();
    right->addStretch(1);
    right->addWidget(exitbtn);
    top->addLayout(right);

    // picture_ is kept as the plain base image: DrawRoll draws onto a copy of it, and add and
    // delete put it back unchanged.
    picture_ = LoadRollPicture(homeDir_);
    MTypeImg->setPixmap(QPixmap::fromImage(picture_));

    // This default prompt is a modal password-echo input dialog. *ok is true only when the user
    // accepts it.
    askPassword = [this](bool* ok) {
        QInputDialog d(this);
        d.setWindowTitle(LanguageText(txt::RollSupportAccess));
        d.setLabelText(LanguageText(txt::RollInputPassword));
        d.setTextEchoMode(QLineEdit::Password);
        *ok = d.exec() == QDialog::Accepted;
        return d.textValue();
    };
    showMessage = [this](const QString& text) {
        QMessageBox::information(this, windowTitle(), text);
    };

    connect(MTypeListBox, &QListWidget::itemClicked, this, [this] { MTypeListBoxClick(); });
    // Row changes made while editing are ignored, so the boxes being edited are not overwritten.
    // FillMTypeList blocks signals, so its own setCurrentRow never reaches MTypeListBoxClick.
    connect(MTypeListBox, &QListWidget::currentRowChanged, this, [this] {
        if (!editing_) MTypeListBoxClick();
    });
    connect(MAddbtn, &QPushButton::clicked, this, &TFrmRollRef::MAddbtnClick);
    connect(MDeletebtn, &QPushButton::clicked, this, &TFrmRollRef::MDeletebtnClick);
    connect(MEditbtn, &QPushButton::clicked, this, &TFrmRollRef::MEditbtnClick);
    connect(MOKBtn, &QPushButton::clicked, this, &TFrmRollRef::MOKBtnClick);
    connect(MCancelbtn, &QPushButton::clicked, this, &TFrmRollRef::MCancelbtnClick);
    connect(Label11, &QToolButton::clicked, this, &TFrmRollRef::Label11Click);
    // An open edit is cancelled first, so an added but unconfirmed entry is removed before the
    // dialog closes.
    connect(exitbtn, &QPushButton::clicked, this, [this] {
        if (editing_) MCancelbtnClick();
        accept();
    });
    SetLanguage();
    EnableMTypeRecord(false);
}

void TFrmRollRef::SetLanguage() {
    // The window title and the list caption use the same text, key 1.
    setWindowTitle(LanguageText(sec::ROLLREF, 1));
    MTypeListboxLabel->setText(LanguageText(sec::ROLLREF, 1));
    MTypeRecord->setTitle(LanguageText(sec::ROLLREF, 2));
    for (QLabel* l : labels_)
        l->setText(LanguageText(sec::ROLLREF, l->property("langKey").toInt()));
    MAddbtn->setToolTip(LanguageText(sec::MAINHINTS, 25));
    MDeletebtn->setToolTip(LanguageText(sec::MAINHINTS, 26));
    MOKBtn->setToolTip(LanguageText(sec::MAINHINTS, 27));
    MCancelbtn->setToolTip(LanguageText(sec::MAINHINTS, 28));
    MEditbtn->setToolTip(LanguageText(sec::MAINHINTS, 29));
    Label11->setToolTip(LanguageText(txt::RollUnlockHint));
    exitbtn->setText(LanguageText(txt::ButtonClose));
}

void TFrmRollRef::showEvent(QShowEvent* e) {
    // Each time the dialog is shown, the captions are re-read in the current language and the
    // record returns to read-only.
    SetLanguage();
    EnableMTypeRecord(false);
    QDialog::showEvent(e);
}

bool TFrmRollRef::panelUnlocked() const {
    return MTEditPanel->isEnabled();
}

void TFrmRollRef::FillMTypeList(int index) {
    // The blocker keeps clear, addItem and setCurrentRow from firing itemClicked or
    // currentRowChanged, so filling never loads a record.
    const QSignalBlocker block(MTypeListBox);
    MTypeListBox->clear();
    for (int i = 0; i < types_.MTypeCount; ++i) {
        auto* item = new QListWidgetItem(types_.MTypeList[size_t(i)].ID);
        // Sorting reorders the rows, so each item carries its entry index. For example, entries
        // "B" (index 0) and "A" (index 1) show as rows A, B, and index 0 is found at row 1 by the
        // search below.
        item->setData(Qt::UserRole, i);
        MTypeListBox->addItem(item);
    }
    // An index out of range yields ActMType = −1, and then no row is selected.
    types_.ActMType = index >= 0 && index < types_.MTypeCount ? index : -1;
    for (int row = 0; row < MTypeListBox->count(); ++row)
        if (MTypeListBox->item(row)->data(Qt::UserRole).toInt() == types_.ActMType)
            MTypeListBox->setCurrentRow(row);
}

TRollRecordText TFrmRollRef::boxes() const {
    TRollRecordText b;
    b.ID = TypeIDEdit->text();
    b.Surface = SFTreatmentEdit->text();
    b.Comment = CommentEdit->text();
    b.W = RollWidthEdit->text();
    b.D = RollDEdit->text();
    b.Flute = FluteEdit->text();
    b.FH = FluteHEdit->text();
    b.FR = FlutePitchEdit->text();
    b.MPosCount = NoMessEdit->value();
    // A row with no item reads as an empty string, so positions always holds rowCount texts.
    for (int i = 0; i < MessPosGrid->rowCount(); ++i) {
        const QTableWidgetItem* it = MessPosGrid->item(i, 0);
        b.positions.append(it ? it->text() : QString());
    }
    b.YTol = YFlagEdit->text();
    b.RTol = RedFlagEdit->text();
    return b;
}

void TFrmRollRef::showBoxes(const TRollRecordText& b) {
    TypeIDEdit->setText(b.ID);
    SFTreatmentEdit->setText(b.Surface);
    CommentEdit->setText(b.Comment);
    RollWidthEdit->setText(b.W);
    RollDEdit->setText(b.D);
    FluteEdit->setText(b.Flute);
    FluteHEdit->setText(b.FH);
    FlutePitchEdit->setText(b.FR);
    // A count below 1 is shown as 1, because the spin box range starts at 1.
    NoMessEdit->setValue(std::max(1, b.MPosCount));
    YFlagEdit->setText(b.YTol);
    RedFlagEdit->setText(b.RTol);
    for (int i = 0; i < MessPosGrid->rowCount(); ++i)
        MessPosGrid->setItem(i, 0, new QTableWidgetItem(b.positions.value(i)));
}

void TFrmRollRef::clearBoxes() {
    TRollRecordText b;
    // The tolerances are cleared explicitly so that both flag boxes end up empty. Add refills them
    // afterwards.
    b.YTol.clear();
    b.RTol.clear();
    showBoxes(b);
    NoMessEdit->setValue(1);
}

void TFrmRollRef::SetMParameters(int index) {
    // An invalid index leaves the boxes and the picture as they are.
    if (!types_.validIndex(index)) return;
    showBoxes(types_.SetMParameters(index));
    DrawRollPicture(index, false);
}

void TFrmRollRef::GetMParameters(int index) {
    // No checks are made here: MOKBtnClick validates the boxes before calling this, while
    // MessPosGridEnter writes them back unchecked.
    types_.GetMParameters(index, boxes());
}

void TFrmRollRef::DrawRollPicture(int index, bool flag) {
    if (!types_.validIndex(index)) return;
    const TRoll& r = types_.MTypeList[size_t(index)];
    std::vector<double> pos;
    if (flag) {
        const TRollRecordText b = boxes();
        // The number of positions comes from the stored entry, not from the spin box.
        // MessPosGridEnter stores the boxes first, so the two agree there. Example: MPosCount 3
        // and grid texts "100", "500", "900" give pos {100, 500, 900}, drawn against width r.W.
        for (int i = 0; i < r.MPosCount; ++i)
            pos.push_back(GetVal(b.positions.value(i)));
    } else {
        pos = rollPositions(r);
    }
    MTypeImg->setPixmap(QPixmap::fromImage(DrawRoll(picture_, r.W, pos, -1)));
}

void TFrmRollRef::EnableMTypeRecord(bool e) {
    editing_ = e;
    QPalette pal = MTypeRecord->palette();
    // A light blue background shows edit mode, and white shows view mode.
    pal.setColor(QPalette::Window, e ? QColor(0xA6, 0xCA, 0xF0) : QColor(Qt::white));
    MTypeRecord->setPalette(pal);
    for (QWidget* w : {static_cast<QWidget*>(TypeIDEdit), static_cast<QWidget*>(RollWidthEdit),
                       static_cast<QWidget*>(RollDEdit), static_cast<QWidget*>(SFTreatmentEdit),
                       static_cast<QWidget*>(FluteEdit), static_cast<QWidget*>(FluteHEdit),
                       static_cast<QWidget*>(FlutePitchEdit), static_cast<QWidget*>(CommentEdit),
                       static_cast<QWidget*>(NoMessEdit), static_cast<QWidget*>(YFlagEdit),
                       static_cast<QWidget*>(RedFlagEdit)})
        w->setEnabled(e);
    // The grid stays enabled, so it can still scroll and send keys to eventFilter. Only its cell
    // editing is switched.
    MessPosGrid->setEditTriggers(e ? QAbstractItemView::AllEditTriggers
                                   : QAbstractItemView::NoEditTriggers);
}

void TFrmRollRef::MTypeListBoxClick() {
    const QListWidgetItem* it = MTypeListBox->currentItem();
    if (!it) return;
    // The entry is looked up by the row's displayed ID. ActMType is passed as FindMType leaves it.
    if (types_.FindMType(it->text())) SetMParameters(types_.ActMType);
}

void TFrmRollRef::Label11Click() {
    // The panel is locked before asking, so a wrong or cancelled password locks it even if it was
    // open before. With no askPassword set, ok stays false.
    MTEditPanel->setEnabled(false);
    bool ok = false;
    const QString typed = askPassword ? askPassword(&ok) : QString();
    if (ok && checkSupportPassword(iniPath_, typed)) MTEditPanel->setEnabled(true);
}

void TFrmRollRef::MAddbtnClick() {
    // Add is refused during an edit and once kMaxRollTypes entries exist.
    if (editing_ || types_.MTypeCount >= kMaxRollTypes) return;
    MTypeListBox->setEnabled(false);
    EnableMTypeRecord(true);
    types_.addEntry();
    adding_ = true;
    clearBoxes();
    // clearBoxes emptied the flag boxes, so the same defaults the constructor uses are put back.
    YFlagEdit->setText(QStringLiteral("0.080"));
    RedFlagEdit->setText(QStringLiteral("0.130"));
    MTypeImg->setPixmap(QPixmap::fromImage(picture_));
    TypeIDEdit->setFocus();
}

void TFrmRollRef::MEditbtnClick() {
    // Edit needs a selected, valid entry and is refused while another edit is open.
    if (editing_ || !types_.validIndex(types_.ActMType)) return;
    EnableMTypeRecord(true);
    MTypeListBox->setEnabled(false);
}

bool TFrmRollRef::save() {
    QString error;
    // The list goes to listPath(), or to ROLLTYPELIST.TXT in the home folder when that path is
    // empty.
    if (types_.SaveMTypeList(listPath().isEmpty() ? homeDir_ + "/ROLLTYPELIST.TXT" : listPath(),
                             &error))
        return true;
    // The save error text is filled into the message. The caller then restores the list it
    // changed.
    if (showMessage) showMessage(MessageText(txt::RollListNotSaved).arg(error));
    return false;
}

void TFrmRollRef::MOKBtnClick() {
    const int index = types_.ActMType;
    if (!editing_ || !types_.validIndex(index)) return;
    const TRollRecordText b = boxes();
    // The ID is compared in its cleaned form, the same form the box shows. Checks run in order:
    // empty ID (message 4), an ID used by another entry (message 5), then each free text that
    // fitsRollFile rejects.
    const QString id = rollBoxText(b.ID);
    // Every counted type must have been confirmed with an ID of its own.
    if (id.trimmed().isEmpty()) {
        if (showMessage) showMessage(MessageText(4));
        return;
    }
    for (int i = 0; i < types_.MTypeCount; ++i)
        if (i != index && types_.MTypeList[size_t(i)].ID == id) {
            if (showMessage) showMessage(MessageText(5));
            return;
        }
    for (const QString& t : {b.ID, b.Surface, b.Comment, b.Flute})
        if (!fitsRollFile(rollBoxText(t))) {
            if (showMessage) showMessage(MessageText(txt::RollTextNotStorable).arg(t));
            return;
        }
    // The entry is copied first, so a failed save can restore it, while the boxes keep the typed
    // values for another try.
    const TRoll before = types_.MTypeList[size_t(index)];
    GetMParameters(index);
    if (!save()) {
        types_.MTypeList[size_t(index)] = before;  // the list keeps what the file holds
        return;
    }
    adding_ = false;
    // On success the list is rebuilt with this entry selected. The boxes are then reloaded from
    // the stored entry, so they show what was saved.
    FillMTypeList(index);
    EnableMTypeRecord(false);
    SetMParameters(index);
    MTypeListBox->setEnabled(true);
}

void TFrmRollRef::MCancelbtnClick() {
    if (adding_) {
        // The added entry was never confirmed: it is taken back.
        types_.deleteEntry(types_.MTypeCount - 1);
        adding_ = false;
        FillMTypeList(-1);
        clearBoxes();
    }
    EnableMTypeRecord(false);
    MTypeListBox->setEnabled(true);
    // The selection is dropped in both cases, so Edit and Delete need a new selection.
    types_.ActMType = -1;
}

void TFrmRollRef::MDeletebtnClick() {
    if (editing_) return;
    const int index = types_.ActMType;
    if (!types_.validIndex(index)) return;
    // The whole TRollTypes is copied, so a failed save restores both the entries and their count.
    const TRollTypes before = types_;
    types_.deleteEntry(index);
    if (!save()) {
        types_ = before;
        return;
    }
    // After a successful delete the boxes are emptied and the list is rebuilt with nothing
    // selected.
    clearBoxes();
    FillMTypeList(-1);
    MTypeImg->setPixmap(QPixmap::fromImage(picture_));
}

void TFrmRollRef::MessPosGridEnter() {
    if (!types_.validIndex(types_.ActMType)) return;
    // The boxes are written into the current entry in memory only, without saving, and the picture
    // is then drawn from the grid texts.
    GetMParameters(types_.ActMType);
    DrawRollPicture(types_.ActMType, true);
}

bool TFrmRollRef::eventFilter(QObject* o, QEvent* e) {
    if (o == MessPosGrid && e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            MessPosGridEnter();
            // Returning false lets the grid still handle the key itself after the redraw.
            return false;
        }
    }
    return QDialog::eventFilter(o, e);
}

}  // namespace qp
