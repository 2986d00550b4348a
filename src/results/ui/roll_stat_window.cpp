#include "results/ui/roll_stat_window.h"

#include <QAreaSeries>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>
#include <QValueAxis>

#include "core/language.h"
#include "core/language_texts.h"
#include "core/numbers.h"
#include "results/roll_wear.h"

namespace qp {

namespace {

QChartView* makeChart(QWidget* parent, const char* name) {
    auto* chart = new QChart();
    chart->legend()->setAlignment(Qt::AlignRight);
    auto* v = new QChartView(chart, parent);
    v->setObjectName(name);
    v->setRenderHint(QPainter::Antialiasing);
    v->setMinimumSize(532, 186);
    return v;
}

// A legend entry switches its series on and off; the entry stays, drawn faded while off.
void connectMarkers(QChart* chart) {
    for (QLegendMarker* m : chart->legend()->markers()) {
        QObject::connect(m, &QLegendMarker::clicked, m, [m] {
            m->series()->setVisible(!m->series()->isVisible());
            m->setVisible(true);
            QColor c = m->labelBrush().color();
            c.setAlphaF(m->series()->isVisible() ? 1.0 : 0.4);
            m->setLabelBrush(c);
        });
    }
}

}  // namespace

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

    RollHChart = makeChart(this, "RollHChart");
    RollPChart = makeChart(this, "RollPChart");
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

    reportsDir = [this] { return homeDir_; };
    unitFormat = [] { return TUnitFormat{}; };

    connect(RollList, &QComboBox::currentIndexChanged, this, [this] { RollListSelect(); });
    connect(RollNoList, &QListWidget::itemClicked, this, [this] { RollNoListClick(); });
    connect(CreateReportbtn, &QPushButton::clicked, this, &TRollStatFrm::CreateReportbtnClick);
    connect(exitbtn, &QPushButton::clicked, this, &QDialog::accept);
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
    RollHChart->chart()->setTitle(LanguageText(sec::ROLLREF, 8));
    RollPChart->chart()->setTitle(LanguageText(sec::ROLLREF, 9));
    CreateReportbtn->setText(LanguageText(txt::RollReportButton));
    exitbtn->setText(LanguageText(txt::ButtonClose));
}

void TRollStatFrm::showEvent(QShowEvent* e) {
    SetLanguage();
    ShowGraph(QString());
    QDialog::showEvent(e);
}

void TRollStatFrm::setRollList(const QStringList& entries) {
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
    return it ? it->text() : QString();
}

void TRollStatFrm::blankPicture() {
    QImage white(kRollPictureWidth, kRollPictureHeight, QImage::Format_RGB32);
    white.fill(Qt::white);
    QPainter p(&white);
    p.setPen(Qt::black);
    p.drawRect(0, 0, white.width() - 1, white.height() - 1);
    MTypeImg->setPixmap(QPixmap::fromImage(white));
}

void TRollStatFrm::RollListSelect() {
    RollNoList->clear();
    entries_.clear();
    const QString id = RollList->currentText();
    if (RollList->currentIndex() >= 0 && types_.FindMType(id)) {
        entries_ = listRollNumbers(reportsDir(), id, types_.sortedIDs());
        for (const TRollNumberEntry& e : entries_)
            RollNoList->addItem(e.shown);
    }
    ShowGraph(QString());
}

void TRollStatFrm::RollNoListClick() {
    const QString part = selectedRollPart();
    for (const TRollNumberEntry& e : entries_)
        if (e.shown == part) {
            ShowGraph(e.filePath);
            return;
        }
}

void TRollStatFrm::ShowGraph(const QString& dn) {
    data_ = TRollChartData{};
    const TRoll* type = nullptr;
    if (RollList->currentIndex() >= 0 && types_.FindMType(RollList->currentText()))
        type = types_.selected();
    if (type) {
        RollFlutename->setText(type->Flute);
        RollFH->setText(QString::number(type->FH, 'f', 3));
        RollFP->setText(QString::number(type->FR, 'f', 3));
        data_ = dn.isEmpty() ? rollChartSeries(*type) : readRollStatFile(dn, *type, unitFormat());
        // The newest report's worn positions are flagged on the type's picture.
        MTypeImg->setPixmap(
            QPixmap::fromImage(DrawRoll(picture_, type->W, rollPositions(*type), -1,
                                        RollChartWearColours(*type, data_, unitFormat()))));
    } else {
        blankPicture();
        RollFlutename->setText(QStringLiteral("---"));
        RollFH->setText(QStringLiteral("---"));
        RollFP->setText(QStringLiteral("---"));
    }
    rebuildCharts();
}

void TRollStatFrm::rebuildCharts() {
    const QStringList labels = data_.reference.empty() ? QStringList() : data_.reference[0].labels;
    auto axes = [&](QChart* chart, double lo, double hi) {
        for (QAbstractAxis* a : chart->axes())
            chart->removeAxis(a);
        auto* x = new QCategoryAxis();
        x->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
        for (int i = 0; i < labels.size(); ++i)
            x->append(labels[i] + QString(i, QChar(0x200B)), i);  // labels must be unique
        x->setRange(-0.5, std::max<double>(labels.size() - 0.5, 0.5));
        x->setLabelsAngle(-60);
        auto* y = new QValueAxis();
        y->setRange(lo, hi);
        chart->addAxis(x, Qt::AlignBottom);
        chart->addAxis(y, Qt::AlignLeft);
        for (QAbstractSeries* s : chart->series()) {
            s->attachAxis(x);
            s->attachAxis(y);
        }
    };
    auto range = [](const std::vector<TRollSeries>& a, const std::vector<TRollSeries>& b,
                    double& lo, double& hi) {
        lo = 1e300, hi = -1e300;
        for (const auto* v : {&a, &b})
            for (const TRollSeries& s : *v)
                for (double x : s.values)
                    lo = std::min(lo, x), hi = std::max(hi, x);
        if (lo > hi) lo = 0, hi = 1;
        const double pad = std::max((hi - lo) * 0.1, 0.01);
        lo -= pad, hi += pad;
    };

    QChart* hc = RollHChart->chart();
    hc->removeAllSeries();
    // The reference bands: nominal (lime), yellow limit (light yellow), red limit (red), each
    // filled from the axis, so each limit shows as the edge of a band.
    static const QColor refColours[3] = {colorFromBGR(0x00FF00), colorFromBGR(0x80FFFF),
                                         colorFromBGR(0x0000FF)};
    double lo = 0, hi = 1;
    range(data_.height, data_.reference, lo, hi);
    for (size_t k = 0; k < data_.reference.size(); ++k) {
        auto* upper = new QLineSeries();
        auto* lower = new QLineSeries();
        const TRollSeries& s = data_.reference[k];
        for (size_t i = 0; i < s.values.size(); ++i) {
            upper->append(double(i), s.values[i]);
            lower->append(double(i), lo);
        }
        if (s.values.size() == 1) {  // a single report still shows its band
            upper->append(0.4, s.values[0]);
            lower->append(0.4, lo);
        }
        auto* area = new QAreaSeries(upper, lower);
        area->setColor(refColours[k]);
        area->setBorderColor(refColours[k].darker(120));
        hc->addSeries(area);
    }
    // One line series per position, its points in file order.
    auto lineOf = [](QChart* chart, const TRollSeries& s) {
        auto* line = new QLineSeries();
        line->setName(s.title);
        line->setPointsVisible(true);
        for (size_t i = 0; i < s.values.size(); ++i)
            line->append(double(i), s.values[i]);
        chart->addSeries(line);
        return line;
    };
    for (const TRollSeries& s : data_.height) {
        QLineSeries* line = lineOf(hc, s);
        const int series = int(&s - data_.height.data());
        connect(line, &QLineSeries::clicked, this, [this, series](const QPointF& p) {
            RollHChartClickSeries(series, int(std::lround(p.x())));
        });
    }
    axes(hc, lo, hi);
    for (QLegendMarker* m : hc->legend()->markers())
        if (qobject_cast<QAreaSeries*>(m->series())) m->setVisible(false);
    connectMarkers(hc);

    QChart* pc = RollPChart->chart();
    pc->removeAllSeries();
    range(data_.pitch, {}, lo, hi);
    for (const TRollSeries& s : data_.pitch)
        lineOf(pc, s);
    axes(pc, lo, hi);
    connectMarkers(pc);
}

void TRollStatFrm::RollHChartClickSeries(int series, int index) {
    if (series < 0 || series >= int(data_.height.size())) return;
    const TRollSeries& s = data_.height[size_t(series)];
    if (index < 0 || index >= s.labels.size()) return;
    const QString stamp = s.labels[index];
    HLabel->setText(stamp);
    HLabel->adjustSize();
    const QString part = selectedRollPart();
    if (part.isEmpty() || !types_.selected()) return;
    // Only a label of the stamp form names a report; anything else could name another file.
    const QString report = rollReportPath(reportsDir(), part, stamp);
    if (!report.isEmpty() && QFileInfo(report).isFile() && showReport) showReport(report);
}

TRollStatisticsReport TRollStatFrm::reportContent() const {
    TRollStatisticsReport r;
    const QString part = selectedRollPart();
    r.rollLine = RollListLabel->text() + QLatin1Char(' ') +
                 (part.isEmpty() ? RollList->currentText() : part);
    r.fluteName = FlutenameLabel->text() + QLatin1Char(' ') + RollFlutename->text();
    r.fluteHeight = FluteHLabel->text() + QLatin1Char(' ') + RollFH->text();
    r.flutePitch = FlutePitchLabel->text() + QLatin1Char(' ') + RollFP->text();
    r.typePicture = MTypeImg->pixmap().toImage();
    r.data = data_;
    // The legend's check boxes: what is switched off is not printed.
    auto visibility = [](QChartView* view, std::vector<bool>& out) {
        for (QAbstractSeries* s : view->chart()->series())
            if (qobject_cast<QLineSeries*>(s)) out.push_back(s->isVisible());
    };
    visibility(RollHChart, r.heightVisible);
    visibility(RollPChart, r.pitchVisible);
    r.heightTitle = RollHChart->chart()->title();
    r.pitchTitle = RollPChart->chart()->title();
    if (RollHChart->width() >= 50 && RollHChart->height() >= 50) r.chartSize = RollHChart->size();
    return r;
}

void TRollStatFrm::CreateReportbtnClick() {
    // Only for a roll type chosen in the window.
    if (RollList->currentIndex() < 0 || !types_.FindMType(RollList->currentText()) || !createReport)
        return;
    createReport(reportContent(), types_.selected()->ID);
}

}  // namespace qp
