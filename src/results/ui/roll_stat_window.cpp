/*
 * Lets the user pick a roll type, then one of that type's rolls, and charts the flute height per
 * measuring position, with the type's reference series, alongside the pitch. Choosing in the combo
 * box runs RollListSelect, which fills entries_ and the roll number list. Clicking a roll number
 * runs RollNoListClick, which looks up its statistics file and passes it to ShowGraph. ShowGraph
 * rebuilds data_, the flute labels and the picture, then pushes data_ to both charts. Clicking a
 * height point opens the matching report through showReport, and the report button hands
 * reportContent to createReport; both callbacks, like reportsDir and unitFormat, are read at each
 * use.
 */
#include "results/ui/roll_stat_window.h"

#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/language.h"
#include "core/language_texts.h"
#include "core/numbers.h"
#include "results/roll_wear.h"
#include "results/ui/roll_chart_view.h"

namespace qp {

// types_ is held by reference, so the roll types must outlive the dialog; the picture is loaded
// once here and each ShowGraph paints a fresh copy of it.
TRollStatFrm::TRollStatFrm(TRollTypes& types, QString homeDir, QWidget* parent)
    : QDialog(parent), types_(types), homeDir_(std::move(homeDir)) {
    setObjectName("RollStatFrm");
    setModal(true);
    picture_ = LoadRollPicture(homeDir_);
    auto* top = new QVBoxLayout(this);
    auto* head = new QGridLayout();
    RollListLabel = new QLabel(this);
    RollList = new QComboBox(this);
    RollList->setObjectName("RollList");
    RollList->setMinimumWidth(160);
    RollNolabel = new QLabel(this);
    RollNoList = new QListWidget(this);
    RollNoList->setObjectName("RollNoList");
    RollNoList->setSortingEnabled(true);
    RollNoList->setMaximumHeight(110);
    head->addWidget(RollListLabel, 0, 0);
    head->addWidget(RollList, 0, 1);
    head->addWidget(RollNolabel, 1, 0, Qt::AlignTop);
    head->addWidget(RollNoList, 1, 1);
    MTypeImg = new QLabel(this);
    MTypeImg->setObjectName("MTypeImg");
    MTypeImg->setFixedSize(kRollPictureWidth, kRollPictureHeight);
    // The picture spans rows 0 to 2 of column 2, beside both list rows.
    head->addWidget(MTypeImg, 0, 2, 3, 1);
    auto* flute = new QGridLayout();
    FlutenameLabel = new QLabel(this);
    FluteHLabel = new QLabel(this);
    FlutePitchLabel = new QLabel(this);
    RollFlutename = new QLabel(QStringLiteral("---"), this);
    RollFH = new QLabel(QStringLiteral("---"), this);
    RollFP = new QLabel(QStringLiteral("---"), this);
    RollFlutename->setObjectName("RollFlutename");
    RollFH->setObjectName("RollFH");
    RollFP->setObjectName("RollFP");
    flute->addWidget(FlutenameLabel, 0, 0);
    flute->addWidget(RollFlutename, 0, 1);
    flute->addWidget(FluteHLabel, 1, 0);
    flute->addWidget(RollFH, 1, 1);
    flute->addWidget(FlutePitchLabel, 2, 0);
    flute->addWidget(RollFP, 2, 1);
    head->addLayout(flute, 0, 3, 3, 1);
    top->addLayout(head);

    RollHChart = new TRollChartView(this);
    RollHChart->setObjectName("RollHChart");
    RollPChart = new TRollChartView(this);
    RollPChart->setObjectName("RollPChart");
    // HLabel is a child of the height chart rather than part of a layout, so it floats at (8, 4)
    // over the chart's corner.
    HLabel = new QLabel(QStringLiteral("..."), RollHChart);
    HLabel->setObjectName("HLabel");
    HLabel->move(8, 4);
    top->addWidget(RollHChart, 1);
    top->addWidget(RollPChart, 1);

    auto* buttons = new QHBoxLayout();
    CreateReportbtn = new QPushButton(this);
    CreateReportbtn->setObjectName("CreateReportbtn");
    exitbtn = new QPushButton(this);
    exitbtn->setObjectName("exitbtn");
    buttons->addWidget(CreateReportbtn);
    buttons->addStretch(1);
    buttons->addWidget(exitbtn);
    top->addLayout(buttons);

    // These are the defaults: reports are looked up in the home directory and numbers use a
    // default TUnitFormat; the owner may replace either after construction.
    reportsDir = [this] { return homeDir_; };
    unitFormat = [] { return TUnitFormat{}; };

    // setRollList blocks this signal while it refills the combo box, so RollListSelect runs only
    // on a change made by the user or by other code.
    connect(RollList, &QComboBox::currentIndexChanged, this, [this] { RollListSelect(); });
    connect(RollNoList, &QListWidget::itemClicked, this, [this] { RollNoListClick(); });
    connect(RollHChart, &TRollChartView::pointClicked, this, &TRollStatFrm::RollHChartClickSeries);
    connect(CreateReportbtn, &QPushButton::clicked, this, &TRollStatFrm::CreateReportbtnClick);
    connect(exitbtn, &QPushButton::clicked, this, &QDialog::accept);
    // Texts are set before the first ShowGraph; with no type chosen yet, the window opens with a
    // blank picture and "---" values.
    SetLanguage();
    ShowGraph(QString());
}

void TRollStatFrm::SetLanguage() {
    setWindowTitle(LanguageText(sec::ROLLREF, 1));
    RollListLabel->setText(LanguageText(sec::ROLLREF, 1));
    RollNolabel->setText(LanguageText(txt::RollNumberLabel));
    FlutenameLabel->setText(LanguageText(sec::ROLLREF, 7));
    FluteHLabel->setText(LanguageText(sec::ROLLREF, 8));
    FlutePitchLabel->setText(LanguageText(sec::ROLLREF, 9));
    RollHChart->setTitle(LanguageText(sec::ROLLREF, 8));
    RollPChart->setTitle(LanguageText(sec::ROLLREF, 9));
    CreateReportbtn->setText(LanguageText(txt::RollReportButton));
    exitbtn->setText(LanguageText(txt::ButtonClose));
}

// Texts and graph are refreshed each time the window appears, so a changed language shows up; any
// roll file that was charted is dropped and the chosen type's own series are shown again.
void TRollStatFrm::showEvent(QShowEvent* e) {
    SetLanguage();
    ShowGraph(QString());
    QDialog::showEvent(e);
}

void TRollStatFrm::setRollList(const QStringList& entries) {
    // The blocker keeps clear, addItems and setCurrentIndex(-1) from firing RollListSelect; the
    // index -1 leaves no type chosen, so the ShowGraph below blanks everything.
    const QSignalBlocker block(RollList);
    RollList->clear();
    QStringList sorted = entries;
    sorted.sort(Qt::CaseInsensitive);
    RollList->addItems(sorted);
    RollList->setCurrentIndex(-1);
    RollNoList->clear();
    entries_.clear();
    ShowGraph(QString());
}

QString TRollStatFrm::selectedRollPart() const {
    const QListWidgetItem* it = RollNoList->currentItem();
    // Empty when no roll number is current, which reportContent and the chart click both test for.
    return it ? it->text() : QString();
}

void TRollStatFrm::blankPicture() {
    QImage white(kRollPictureWidth, kRollPictureHeight, QImage::Format_RGB32);
    white.fill(Qt::white);
    QPainter p(&white);
    p.setPen(Qt::black);
    // The frame is drawn at width - 1 and height - 1 so its right and bottom edges fall inside the
    // image.
    p.drawRect(0, 0, white.width() - 1, white.height() - 1);
    MTypeImg->setPixmap(QPixmap::fromImage(white));
}

void TRollStatFrm::RollListSelect() {
    // Both lists are cleared first, so an unknown type or an empty selection leaves no stale roll
    // numbers behind.
    RollNoList->clear();
    entries_.clear();
    const QString id = RollList->currentText();
    if (RollList->currentIndex() >= 0 && types_.FindMType(id)) {
        // The list widget sorts its items, so rows may not match the order of entries_; this is
        // why RollNoListClick matches on the shown text and not on the row.
        entries_ = listRollNumbers(reportsDir(), id, types_.sortedIDs());
        for (const TRollNumberEntry& e : entries_)
            RollNoList->addItem(e.shown);
    }
    ShowGraph(QString());
}

void TRollStatFrm::RollNoListClick() {
    const QString part = selectedRollPart();
    // If nothing matches, or no item is current, the graph stays as it was.
    for (const TRollNumberEntry& e : entries_)
        if (e.shown == part) {
            ShowGraph(e.filePath);
            return;
        }
}

void TRollStatFrm::ShowGraph(const QString& dn) {
    // data_ is reset first, so that when no type is found the charts below are emptied.
    data_ = TRollChartData{};
    const TRoll* type = nullptr;
    if (RollList->currentIndex() >= 0 && types_.FindMType(RollList->currentText()))
        type = types_.selected();
    if (type) {
        RollFlutename->setText(type->Flute);
        RollFH->setText(QString::number(type->FH, 'f', 3));
        RollFP->setText(QString::number(type->FR, 'f', 3));
        // With no file, the series are built from the type alone; with a file, the file is read in
        // the current unit format.
        data_ = dn.isEmpty() ? rollChartSeries(*type) : readRollStatFile(dn, *type, unitFormat());
        // The newest report's worn positions are flagged on the type's picture.
        MTypeImg->setPixmap(
            QPixmap::fromImage(DrawRoll(picture_, type->W, rollPositions(*type), -1,
                                        RollChartWearColours(*type, data_, unitFormat()))));
    } else {
        // Without a type, the picture is a blank framed image and the three values read "---".
        blankPicture();
        RollFlutename->setText(QStringLiteral("---"));
        RollFH->setText(QStringLiteral("---"));
        RollFP->setText(QStringLiteral("---"));
    }
    // This runs in both branches, so the charts always match data_.
    rebuildCharts();
}

void TRollStatFrm::rebuildCharts() {
    RollHChart->setSeries(data_.height, data_.reference);
    RollPChart->setSeries(data_.pitch);
}

void TRollStatFrm::RollHChartClickSeries(int series, int index) {
    // Series and point indices come from the chart view and are bounds-checked here, so a click
    // outside data_ does nothing.
    if (series < 0 || series >= int(data_.height.size())) return;
    const TRollSeries& s = data_.height[size_t(series)];
    if (index < 0 || index >= s.labels.size()) return;
    const QString stamp = s.labels[index];
    HLabel->setText(stamp);
    HLabel->adjustSize();
    const QString part = selectedRollPart();
    // The stamp is shown even without a chosen roll number; a report is opened only when a roll
    // number and a type are selected, the path is not empty, the file exists and showReport is
    // set.
    if (part.isEmpty() || !types_.selected()) return;
    // Only a label of the stamp form names a report; anything else could name another file.
    const QString report = rollReportPath(reportsDir(), part, stamp);
    if (!report.isEmpty() && QFileInfo(report).isFile() && showReport) showReport(report);
}

TRollStatisticsReport TRollStatFrm::reportContent() const {
    TRollStatisticsReport r;
    const QString part = selectedRollPart();
    // Each line is a caption followed by its shown value, so the report takes the window's
    // language and its "---" placeholders; the roll line prefers the roll number over the type
    // name.
    r.rollLine = RollListLabel->text() + QLatin1Char(' ') +
                 (part.isEmpty() ? RollList->currentText() : part);
    r.fluteName = FlutenameLabel->text() + QLatin1Char(' ') + RollFlutename->text();
    r.fluteHeight = FluteHLabel->text() + QLatin1Char(' ') + RollFH->text();
    r.flutePitch = FlutePitchLabel->text() + QLatin1Char(' ') + RollFP->text();
    // The picture is taken from the label, so it is the last drawing, including its wear colours.
    r.typePicture = MTypeImg->pixmap().toImage();
    r.data = data_;
    // The legend's check boxes: what is switched off is not printed.
    r.heightVisible = RollHChart->visibleSeries();
    r.pitchVisible = RollPChart->visibleSeries();
    r.heightTitle = RollHChart->title();
    r.pitchTitle = RollPChart->title();
    return r;
}

void TRollStatFrm::CreateReportbtnClick() {
    // Only for a roll type chosen in the window.
    if (RollList->currentIndex() < 0 || !types_.FindMType(RollList->currentText()) || !createReport)
        return;
    // FindMType is called again just above, so selected() refers to the type shown in the combo
    // box when its ID is read.
    createReport(reportContent(), types_.selected()->ID);
}

}  // namespace qp
