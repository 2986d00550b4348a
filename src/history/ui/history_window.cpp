/*
 * Browses the local measurement history in a window. It has a filter row, a table loaded page by
 * page from a read-only HistoryStore, and three charts with statistics for one quantity of the
 * chosen mode: an individuals control chart, a trend and a histogram. refresh moves the filter
 * into the model, refills the mode and quantity lists, and ends in showQuantity, which rebuilds
 * every chart from store_->series and individualsChart. Exports write the selected rows, or every
 * filtered record, to CSV or a workbook, or paint the current charts into a PDF. All visible texts
 * are set in SetLanguage, which the constructor calls once.
 */
#include "history/ui/history_window.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeAxis>
#include <QDateTimeEdit>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QMessageBox>
#include <QPainter>
#include <QPdfWriter>
#include <QPushButton>
#include <QScatterSeries>
#include <QSplitter>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>
#include <QValueAxis>

#include "core/language_texts.h"
#include "core/textfile.h"
#include "history/history_export.h"

namespace qp::history {

namespace {

// Column positions also index kHeaders and byColumn in sort. A new column must go into all three
// at the same place, before ColCount.
enum Column {
    ColTime,
    ColMode,
    ColSample,
    ColOrder,
    ColOperator,
    ColInstrument,
    ColValues,
    ColCount
};

const LangText kHeaders[] = {txt::HistoryColTime,  txt::HistoryFilterMode, txt::HistorySampleId,
                             txt::HistoryOrder,    txt::HistoryOperator,   txt::HistoryInstrument,
                             txt::HistoryColValues};

// A record with nothing found shows only its reason. Otherwise each quantity that has a value is
// shown with three decimals, and a judged-out value gets the translated out word, as in "A 1.234,
// B 9.870 out".
QString valuesText(const HistoryRecord& r) {
    if (!r.found) return LanguageText(txt::HistoryNothingFound).arg(r.reason);
    QStringList parts;
    for (const HistoryValue& v : r.values) {
        if (!hasValue(v.value)) continue;
        QString t = v.quantity + QLatin1Char(' ') + QString::number(v.value, 'f', 3);
        if (v.judged == Judgement::Out) t += QLatin1Char(' ') + LanguageText(txt::HistoryOut);
        parts << t;
    }
    return parts.join(QStringLiteral(", "));
}

// Builds a line with two points, from x0 to x1 at height y. It is used for the reference, the
// tolerances and the control limits. The chart owns it once it is added.
QLineSeries* horizontal(const QString& name, double y, double x0, double x1, const QColor& colour,
                        Qt::PenStyle style) {
    auto* s = new QLineSeries;
    s->setName(name);
    s->append(x0, y);
    s->append(x1, y);
    QPen pen(colour);
    pen.setWidthF(1.2);
    pen.setStyle(style);
    s->setPen(pen);
    return s;
}

void attach(QChart* chart, QAbstractSeries* s, QAbstractAxis* x, QAbstractAxis* y) {
    chart->addSeries(s);
    s->attachAxis(x);
    s->attachAxis(y);
}

// Shows a dash where hasValue rejects the number.
QString number(double v, int decimals = 3) {
    return hasValue(v) ? QString::number(v, 'f', decimals) : QStringLiteral("–");
}

// The y range that shows the values and every line drawn.
std::pair<double, double> yRange(const std::vector<double>& values,
                                 std::initializer_list<double> lines) {
    double lo = 0, hi = 0;
    bool any = false;
    auto take = [&](double v) {
        if (!hasValue(v)) return;
        lo = any ? std::min(lo, v) : v;
        hi = any ? std::max(hi, v) : v;
        any = true;
    };
    for (double v : values)
        take(v);
    for (double v : lines)
        take(v);
    // Entries without a value are ignored. The pad is 8% of the span and at least 0.001, so a flat
    // series still gets a range. For example, values 10 to 12 with an upper line at 13 give 9.76
    // to 13.24. With nothing to take, the range is -0.001 to 0.001.
    const double pad = std::max((hi - lo) * 0.08, 1e-3);
    return {lo - pad, hi + pad};
}

}  // namespace

// ---- the table model -------------------------------------------------------------------------

void HistoryTableModel::setFilter(const HistoryFilter& f) {
    // Every new filter reloads the model from the first page.
    filter_ = f;
    reload();
}

void HistoryTableModel::reload() {
    beginResetModel();
    rows_.clear();
    // Without an open store the count is 0, so the model stays empty. Only the first kPage rows
    // are read here; fetchMore loads the rest.
    total_ = store_ && store_->isOpen() ? store_->count(filter_) : 0;
    if (total_ > 0) rows_ = store_->records(filter_, 0, kPage, sort_, descending_);
    endResetModel();
}

const HistoryRecord* HistoryTableModel::recordAt(int row) const {
    // Returns nullptr for rows not loaded and for the -1 row of an invalid index, so callers must
    // check.
    return row >= 0 && row < rows_.size() ? &rows_[row] : nullptr;
}

int HistoryTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(rows_.size());
}

int HistoryTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColCount;
}

QVariant HistoryTableModel::data(const QModelIndex& index, int role) const {
    const HistoryRecord* r = recordAt(index.row());
    if (!r) return {};
    if (role == Qt::ForegroundRole) {
        const bool out = std::any_of(r->values.begin(), r->values.end(), [](const HistoryValue& v) {
            return v.judged == Judgement::Out;
        });
        // A record with nothing found is grey, even when some value was judged out.
        if (!r->found) return QColor(Qt::darkGray);
        return out ? QColor(Qt::red) : QVariant();
    }
    // The hint appears on every cell of a simulated record.
    if (role == Qt::ToolTipRole && r->simulated) return LanguageText(txt::HistorySimulatedHint);
    if (role != Qt::DisplayRole) return {};
    switch (index.column()) {
        case ColTime:
            return localTimeText(*r) + (r->simulated
                                            ? QLatin1Char(' ') + LanguageText(txt::HistorySimulated)
                                            : QString());
        case ColMode:
            return r->mode;
        case ColSample:
            return r->sample;
        case ColOrder:
            return r->order;
        case ColOperator:
            return r->operatorName;
        case ColInstrument:
            return r->instrument;
        case ColValues:
            return valuesText(*r);
    }
    return {};
}

QVariant HistoryTableModel::headerData(int section, Qt::Orientation o, int role) const {
    if (o == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < ColCount)
        return LanguageText(kHeaders[section]);
    return QAbstractTableModel::headerData(section, o, role);
}

bool HistoryTableModel::canFetchMore(const QModelIndex& parent) const {
    // More rows exist while fewer are loaded than were counted. Views call fetchMore when they
    // scroll to the end.
    return !parent.isValid() && rows_.size() < total_;
}

void HistoryTableModel::fetchMore(const QModelIndex& parent) {
    if (!canFetchMore(parent)) return;
    // The offset is the number of rows already loaded, so each page continues the same sort. An
    // empty answer lowers total_ to what is loaded, so canFetchMore turns false instead of asking
    // forever.
    const QList<HistoryRecord> more =
        store_->records(filter_, int(rows_.size()), kPage, sort_, descending_);
    if (more.isEmpty()) {
        total_ = int(rows_.size());
        return;
    }
    beginInsertRows({}, int(rows_.size()), int(rows_.size() + more.size() - 1));
    rows_.append(more);
    endInsertRows();
}

void HistoryTableModel::sort(int column, Qt::SortOrder order) {
    // The table is indexed by Column. The values column has no sort of its own and falls back to
    // time. reload starts again at the first page.
    static const HistorySort byColumn[] = {
        HistorySort::Time,     HistorySort::Mode,       HistorySort::Sample, HistorySort::Order,
        HistorySort::Operator, HistorySort::Instrument, HistorySort::Time};
    sort_ = column >= 0 && column < ColCount ? byColumn[column] : HistorySort::Time;
    descending_ = order == Qt::DescendingOrder;
    reload();
}

// ---- the window ------------------------------------------------------------------------------

HistoryWindow::HistoryWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
    // The object names let SetLanguage find these buttons with findChild.
    setObjectName("HistoryWindow");
    modeBox = new QComboBox(this);
    sinceOn = new QCheckBox(this);
    // The dates start one week back and at now. They filter only while their boxes are ticked,
    // which the boxes are not at first.
    sinceEdit = new QDateTimeEdit(QDateTime::currentDateTime().addDays(-7), this);
    untilOn = new QCheckBox(this);
    untilEdit = new QDateTimeEdit(QDateTime::currentDateTime(), this);
    for (QDateTimeEdit* e : {sinceEdit, untilEdit}) {
        e->setCalendarPopup(true);
        e->setDisplayFormat(QStringLiteral("yyyy-MM-dd HH:mm"));
    }
    sampleEdit = new QLineEdit(this);
    orderEdit = new QLineEdit(this);
    operatorEdit = new QLineEdit(this);
    instrumentEdit = new QLineEdit(this);
    auto* apply = new QPushButton(this);
    apply->setObjectName("ShowButton");
    // As the default button, it runs refresh when Enter is pressed.
    apply->setDefault(true);

    auto* filters = new QHBoxLayout;
    modeLabel_ = new QLabel(this);
    filters->addWidget(modeLabel_);
    filters->addWidget(modeBox);
    filters->addWidget(sinceOn);
    filters->addWidget(sinceEdit);
    filters->addWidget(untilOn);
    filters->addWidget(untilEdit);
    for (QLineEdit* e : {sampleEdit, orderEdit, operatorEdit, instrumentEdit})
        filters->addWidget(e, 1);
    filters->addWidget(apply);

    model = new HistoryTableModel(this);
    table = new QTableView(this);
    table->setModel(model);
    table->setSortingEnabled(true);
    // This already calls the model's sort and reload. With no store set yet, the result is an
    // empty table.
    table->sortByColumn(ColTime, Qt::DescendingOrder);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->verticalHeader()->setDefaultSectionSize(20);
    table->verticalHeader()->hide();
    table->horizontalHeader()->setStretchLastSection(true);
    table->setColumnWidth(ColTime, 150);
    table->setColumnWidth(ColMode, 70);

    countLabel = new QLabel(this);
    imageButton = new QPushButton(this);
    auto* csv = new QPushButton(this);
    auto* xlsx = new QPushButton(this);
    auto* pdf = new QPushButton(this);
    csv->setObjectName("CsvButton");
    xlsx->setObjectName("WorkbookButton");
    pdf->setObjectName("PdfButton");
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(countLabel, 1);
    buttons->addWidget(imageButton);
    buttons->addWidget(csv);
    buttons->addWidget(xlsx);
    buttons->addWidget(pdf);

    auto* left = new QWidget(this);
    auto* leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    leftLayout->addWidget(table, 1);
    leftLayout->addLayout(buttons);

    chartPage_ = new QWidget(this);
    quantityBox = new QComboBox(chartPage_);
    statsLabel = new QLabel(chartPage_);
    statsLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    statsLabel->setWordWrap(true);
    charts = new QTabWidget(chartPage_);
    // Each view starts with an empty chart, which showQuantity replaces.
    trendView = new QChartView(new QChart, charts);
    controlView = new QChartView(new QChart, charts);
    histogramView = new QChartView(new QChart, charts);
    for (QChartView* v : {trendView, controlView, histogramView})
        v->setRenderHint(QPainter::Antialiasing);
    // The tab order sets what is shown first. SetLanguage finds the tabs with indexOf, so the
    // order can change without touching it.
    charts->addTab(controlView, QString());
    charts->addTab(trendView, QString());
    charts->addTab(histogramView, QString());
    auto* q = new QHBoxLayout;
    quantityLabel_ = new QLabel(chartPage_);
    q->addWidget(quantityLabel_);
    q->addWidget(quantityBox, 1);
    auto* right = new QVBoxLayout(chartPage_);
    right->setContentsMargins(0, 0, 0, 0);
    right->addLayout(q);
    right->addWidget(charts, 1);
    right->addWidget(statsLabel);

    auto* split = new QSplitter(Qt::Horizontal, this);
    split->addWidget(left);
    split->addWidget(chartPage_);
    split->setStretchFactor(0, 5);
    split->setStretchFactor(1, 6);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(filters);
    layout->addWidget(split, 1);

    connect(apply, &QPushButton::clicked, this, &HistoryWindow::refresh);
    for (QLineEdit* e : {sampleEdit, orderEdit, operatorEdit, instrumentEdit})
        connect(e, &QLineEdit::returnPressed, this, &HistoryWindow::refresh);
    // activated fires only on a user's choice, so the index changes made by fillModes do not start
    // refresh again.
    connect(modeBox, &QComboBox::activated, this, &HistoryWindow::refresh);
    connect(quantityBox, &QComboBox::activated, this, &HistoryWindow::showQuantity);
    connect(imageButton, &QPushButton::clicked, this, &HistoryWindow::openSelectedImage);
    connect(table, &QTableView::doubleClicked, this, &HistoryWindow::openSelectedImage);
    // The kinds 0, 1 and 2 index the filter and suffix tables in askExport.
    connect(csv, &QPushButton::clicked, this, [this] { askExport(0); });
    connect(xlsx, &QPushButton::clicked, this, [this] { askExport(1); });
    connect(pdf, &QPushButton::clicked, this, [this] { askExport(2); });

    setMinimumSize(900, 560);
    resize(1300, 700);
    SetLanguage();
}

// Item 0 of the mode box is the all-modes entry, and it is the only item renamed. The model's
// change signals make the view read the translated headers and cell texts again. The count and
// charts are rebuilt because their texts come from LanguageText.
void HistoryWindow::SetLanguage() {
    setWindowTitle(LanguageText(txt::HistoryWindowTitle));
    modeLabel_->setText(LanguageText(txt::HistoryFilterMode));
    sinceOn->setText(LanguageText(txt::HistoryFrom));
    untilOn->setText(LanguageText(txt::HistoryUntil));
    sampleEdit->setPlaceholderText(LanguageText(txt::HistorySampleId));
    orderEdit->setPlaceholderText(LanguageText(txt::HistoryOrder));
    operatorEdit->setPlaceholderText(LanguageText(txt::HistoryOperator));
    instrumentEdit->setPlaceholderText(LanguageText(txt::HistoryInstrument));
    findChild<QPushButton*>("ShowButton")->setText(LanguageText(txt::HistoryShow));
    imageButton->setText(LanguageText(txt::HistoryOpenImage));
    findChild<QPushButton*>("CsvButton")->setText(LanguageText(txt::HistoryExportCsv));
    findChild<QPushButton*>("WorkbookButton")->setText(LanguageText(txt::HistoryExportWorkbook));
    findChild<QPushButton*>("PdfButton")->setText(LanguageText(txt::HistoryExportPdf));
    quantityLabel_->setText(LanguageText(txt::HistoryQuantity));
    charts->setTabText(charts->indexOf(controlView), LanguageText(txt::HistoryTabControl));
    charts->setTabText(charts->indexOf(trendView), LanguageText(txt::HistoryTabTrend));
    charts->setTabText(charts->indexOf(histogramView), LanguageText(txt::HistoryTabHistogram));
    if (modeBox->count() > 0) modeBox->setItemText(0, LanguageText(txt::HistoryAllModes));
    emit model->headerDataChanged(Qt::Horizontal, 0, ColCount - 1);
    emit model->dataChanged(model->index(0, 0),
                            model->index(std::max(0, model->rowCount() - 1), ColCount - 1));
    showCount();
    showQuantity();
}

void HistoryWindow::showCount() {
    QString state;
    // A store that exists but is not open shows either the empty-history text, when it gave no
    // error, or the reason it failed. Otherwise the label counts every filtered record, not only
    // the loaded rows.
    if (store_ && !store_->isOpen())
        state = store_->lastError().isEmpty()
                    ? LanguageText(txt::HistoryEmpty)
                    : LanguageText(txt::HistoryNotReadable).arg(store_->lastError());
    countLabel->setText(state.isEmpty() ? LanguageText(txt::HistoryCount).arg(model->total())
                                        : state);
}

HistoryWindow::~HistoryWindow() = default;

void HistoryWindow::setDatabase(const QString& path) {
    store_ = std::make_unique<HistoryStore>();
    // The store is opened read-only and only when the file exists, so the window never creates a
    // history.
    if (QFileInfo::exists(path)) store_->open(path, true);
    model->setStore(store_.get());
    fillModes();
    refresh();
}

void HistoryWindow::fillModes() {
    // The first time, the first mode: its quantities can be charted at once.
    const bool first = modeBox->count() <= 1;
    const QString was = modeBox->currentData().toString();
    modeBox->clear();
    modeBox->addItem(LanguageText(txt::HistoryAllModes), QString());
    if (store_ && store_->isOpen())
        for (const QString& m : store_->modes())
            modeBox->addItem(m, m);
    // Later fills keep the earlier choice by its data. If that mode is gone, the first mode is
    // chosen, or all modes when none exist. For example, with modes A and B and B chosen, B stays;
    // if B vanished, A is shown.
    const int at = first ? -1 : modeBox->findData(was);
    modeBox->setCurrentIndex(at >= 0 ? at : (modeBox->count() > 1 ? 1 : 0));
}

HistoryFilter HistoryWindow::readFilter() const {
    HistoryFilter f;
    f.mode = modeBox->currentData().toString();
    // An unticked date leaves an invalid QDateTime, which the filter treats as an open end.
    if (sinceOn->isChecked()) f.since = sinceEdit->dateTime();
    if (untilOn->isChecked()) f.until = untilEdit->dateTime();
    f.sample = sampleEdit->text().trimmed();
    f.order = orderEdit->text().trimmed();
    f.operatorName = operatorEdit->text().trimmed();
    f.instrument = instrumentEdit->text().trimmed();
    return f;
}

void HistoryWindow::refresh() {
    // A store that is closed but has a path is tried again, read-only.
    if (store_ && !store_->isOpen() && !store_->path().isEmpty()) {
        // The first record may have been written since the window was opened.
        const QString path = store_->path();
        if (QFileInfo::exists(path) && store_->open(path, true) == HistoryStore::OpenStatus::Open)
            fillModes();
    } else if (store_ && store_->isOpen() && modeBox->count() - 1 != store_->modes().size()) {
        fillModes();
    }
    model->setFilter(readFilter());
    showCount();

    const QString q = quantityBox->currentText();
    quantityBox->clear();
    const QString mode = model->filter().mode;
    // Only a single chosen mode gets quantities. With all modes the list stays empty, and the
    // charts ask for a mode.
    if (store_ && store_->isOpen() && !mode.isEmpty())
        quantityBox->addItems(store_->quantities(mode));
    // The earlier quantity is kept by its text when it still exists. Otherwise the box shows
    // whatever the refill made current.
    const int at = quantityBox->findText(q);
    if (at >= 0) quantityBox->setCurrentIndex(at);
    showQuantity();
}

void HistoryWindow::showQuantity() {
    const QString quantity = quantityBox->currentText();
    // The series and chart_ statistics are reset first, so an empty quantity draws empty charts.
    // individualsChart also receives the series' tolerances.
    series_ = QuantitySeries{};
    if (store_ && store_->isOpen() && !quantity.isEmpty())
        series_ = store_->series(model->filter(), quantity);
    chart_ = individualsChart(series_.values, series_.lower, series_.upper);
    const QString unit =
        series_.unit == QLatin1String("mm2") ? QStringLiteral("mm²") : series_.unit;
    // Each chart's title names the mode, quantity and unit, or asks for a mode.
    auto title = [&](LangText t) {
        return quantity.isEmpty() ? LanguageText(txt::HistoryChooseMode)
                                  : LanguageText(t).arg(model->filter().mode, quantity, unit);
    };
    // The count n ends the limit lines and sets the number of histogram bins.
    const double n = double(series_.values.size());

    // Trend over time with reference and tolerance.
    {
        auto* c = new QChart;
        c->setTitle(title(txt::HistoryTrendTitle));
        auto* x = new QDateTimeAxis;
        x->setFormat(QStringLiteral("MM-dd HH:mm"));
        auto* y = new QValueAxis;
        c->addAxis(x, Qt::AlignBottom);
        c->addAxis(y, Qt::AlignLeft);
        auto* s = new QLineSeries;
        s->setName(quantity);
        s->setPointsVisible(true);
        // timesMs and values are parallel, one record per index.
        for (size_t i = 0; i < series_.values.size(); ++i)
            s->append(double(series_.timesMs[i]), series_.values[i]);
        attach(c, s, x, y);
        if (!series_.timesMs.empty()) {
            const double t0 = double(series_.timesMs.front()), t1 = double(series_.timesMs.back());
            // One minute is added on each side, so a single record (t0 equal to t1) still gets a
            // two-minute axis and points stay off the edges.
            x->setRange(QDateTime::fromMSecsSinceEpoch(qint64(t0) - 60000),
                        QDateTime::fromMSecsSinceEpoch(qint64(t1) + 60000));
            if (hasValue(series_.nominal))
                attach(c,
                       horizontal(LanguageText(txt::HistoryReference), series_.nominal, t0, t1,
                                  Qt::darkGreen, Qt::SolidLine),
                       x, y);
            if (hasValue(series_.lower))
                attach(c,
                       horizontal(LanguageText(txt::HistoryLowerTolerance), series_.lower, t0, t1,
                                  Qt::red, Qt::DashLine),
                       x, y);
            if (hasValue(series_.upper))
                attach(c,
                       horizontal(LanguageText(txt::HistoryUpperTolerance), series_.upper, t0, t1,
                                  Qt::red, Qt::DashLine),
                       x, y);
        }
        const auto [lo, hi] =
            yRange(series_.values, {series_.nominal, series_.lower, series_.upper});
        y->setRange(lo, hi);
        trendView->setChart(c);
    }
    // Individuals chart: centre line, limits, the points that break a run rule.
    {
        auto* c = new QChart;
        c->setTitle(title(txt::HistoryControlTitle));
        auto* x = new QValueAxis;
        x->setLabelFormat(QStringLiteral("%d"));
        x->setTitleText(LanguageText(txt::HistoryAxisMeasurement));
        auto* y = new QValueAxis;
        c->addAxis(x, Qt::AlignBottom);
        c->addAxis(y, Qt::AlignLeft);
        auto* s = new QLineSeries;
        s->setName(quantity);
        s->setPointsVisible(true);
        for (size_t i = 0; i < series_.values.size(); ++i)
            s->append(double(i + 1), series_.values[i]);
        attach(c, s, x, y);
        // The centre line and limits need at least two points. They run from 1 to n, the same
        // measurement numbers the points use.
        if (chart_.n >= 2) {
            attach(c,
                   horizontal(LanguageText(txt::HistoryCentreLine), chart_.mean, 1, n,
                              Qt::darkGreen, Qt::SolidLine),
                   x, y);
            attach(c,
                   horizontal(LanguageText(txt::HistoryUcl), chart_.ucl, 1, n, Qt::darkRed,
                              Qt::DashLine),
                   x, y);
            attach(c,
                   horizontal(LanguageText(txt::HistoryLcl), chart_.lcl, 1, n, Qt::darkRed,
                              Qt::DashLine),
                   x, y);
        }
        if (!chart_.violations.isEmpty()) {
            auto* bad = new QScatterSeries;
            bad->setName(LanguageText(txt::HistoryRuleBroken));
            bad->setColor(Qt::red);
            bad->setMarkerSize(11);
            for (const RunRuleHit& h : chart_.violations)
                bad->append(double(h.index + 1), series_.values[size_t(h.index)]);
            attach(c, bad, x, y);
        }
        // With no points the axis spans 0.5 to 1.5.
        x->setRange(0.5, std::max(n, 1.0) + 0.5);
        const auto [lo, hi] = yRange(series_.values, {chart_.ucl, chart_.lcl});
        y->setRange(lo, hi);
        controlView->setChart(c);
    }
    // Histogram.
    {
        auto* c = new QChart;
        c->setTitle(title(txt::HistoryHistogramTitle));
        // The number of bins is about the square root of the count, kept between 1 and 20. For
        // example, 50 values give 7 bins, 500 give 20 and none gives 1.
        const int bins = std::clamp(int(std::sqrt(n)), 1, 20);
        const Histogram h = histogramOf(series_.values, bins);
        auto* set = new QBarSet(quantity);
        QStringList labels;
        int most = 0;
        for (size_t i = 0; i < h.counts.size(); ++i) {
            *set << h.counts[i];
            most = std::max(most, h.counts[i]);
            // Each label is its bin's centre. For example, with from 10 and width 0.5, bin 2 is
            // labelled 11.250.
            labels << QString::number(h.from + (double(i) + 0.5) * h.width, 'f', 3);
        }
        auto* bars = new QBarSeries;
        bars->append(set);
        bars->setBarWidth(0.95);
        auto* x = new QBarCategoryAxis;
        x->append(labels);
        auto* y = new QValueAxis;
        y->setLabelFormat(QStringLiteral("%d"));
        // The top stays at least 1, so an empty histogram still has a range.
        y->setRange(0, std::max(most, 1));
        c->addAxis(x, Qt::AlignBottom);
        c->addAxis(y, Qt::AlignLeft);
        attach(c, bars, x, y);
        c->legend()->hide();
        histogramView->setChart(c);
    }
    // The range is shown when either limit exists, with a dash for the missing one.
    const QString limits = hasValue(series_.lower) || hasValue(series_.upper)
                               ? LanguageText(txt::HistoryToleranceRange)
                                     .arg(number(series_.lower), number(series_.upper))
                               : LanguageText(txt::HistoryNoTolerance);
    // The arguments fill the text's placeholders in order: the count, then nine texts, then the
    // number of rule hits.
    statsLabel->setText(LanguageText(txt::HistoryStats)
                            .arg(chart_.n)
                            .arg(number(chart_.mean), number(chart_.std), number(chart_.min),
                                 number(chart_.max), number(chart_.ucl), number(chart_.lcl), limits,
                                 number(chart_.cp, 2), number(chart_.cpk, 2))
                            .arg(chart_.violations.size()));
}

void HistoryWindow::openSelectedImage() {
    const QModelIndex at = table->currentIndex();
    const HistoryRecord* r = model->recordAt(at.row());
    if (!r) return;
    // With an empty image name this path would be the image folder itself, which exists. That is
    // why the name is checked for emptiness as well.
    const QString path = QDir(imageDir).filePath(r->image);
    if (r->image.isEmpty() || !QFileInfo::exists(path)) {
        QMessageBox::information(this, windowTitle(), LanguageText(txt::HistoryImageNotKept));
        return;
    }
    // Nothing opens when no openImage callback is set.
    if (openImage) openImage(path);
}

TableCaptions HistoryWindow::exportCaptions() const {
    static const LangText fixed[] = {txt::HistoryCsvId,        txt::HistoryCsvTime,
                                     txt::HistoryCsvLocalTime, txt::HistoryCsvInstrument,
                                     txt::HistoryCsvOperator,  txt::HistoryCsvSample,
                                     txt::HistoryCsvOrder,     txt::HistoryCsvMode,
                                     txt::HistoryCsvFound,     txt::HistoryCsvReason,
                                     txt::HistoryCsvMaterial,  txt::HistoryCsvReference,
                                     txt::HistoryCsvSimulated, txt::HistoryCsvCalibrationDate,
                                     txt::HistoryCsvReplaces};
    // These are the translated captions of the fixed export columns, in this order, plus the
    // judged caption.
    TableCaptions c;
    for (const LangText& t : fixed)
        c.fixed << LanguageText(t);
    c.judged = LanguageText(txt::HistoryCsvJudged);
    return c;
}

QList<HistoryRecord> HistoryWindow::exportRecords() {
    QList<HistoryRecord> out;
    const QModelIndexList rows = table->selectionModel()->selectedRows();
    // Two or more selected rows export just those, oldest first. No selection or a single row
    // exports every record matching the filter, oldest first, including rows not yet loaded in the
    // table.
    if (rows.size() > 1) {
        for (const QModelIndex& i : rows)
            if (const HistoryRecord* r = model->recordAt(i.row())) out.append(*r);
        std::sort(out.begin(), out.end(), [](const HistoryRecord& a, const HistoryRecord& b) {
            return a.timeUtc < b.timeUtc;
        });
        return out;
    }
    if (store_ && store_->isOpen())
        out = store_->records(model->filter(), 0, -1, HistorySort::Time, false);
    return out;
}

bool HistoryWindow::exportCsv(const QString& path, QString* error) {
    return writeFileAtomic(path, historyCsv(exportRecords(), exportCaptions()), error);
}

bool HistoryWindow::exportWorkbook(const QString& path, QString* error) {
    return writeHistoryWorkbook(exportRecords(), path, error, exportCaptions(),
                                LanguageText(txt::HistorySheetName));
}

bool HistoryWindow::exportChartPdf(const QString& path, QString* error) {
    // The PDF is written to a ".part" file and moved into place only after painting ends. A
    // failure while painting leaves an existing target untouched.
    const QString tmp = path + QStringLiteral(".part");
    {
        // The block closes the writer before the rename, so the file is complete when it is moved.
        QPdfWriter pdf(tmp);
        pdf.setPageSize(QPageSize(QPageSize::A4));
        pdf.setPageOrientation(QPageLayout::Landscape);
        pdf.setResolution(150);
        pdf.setTitle(LanguageText(txt::HistoryWindowTitle));
        QPainter p;
        if (!p.begin(&pdf)) {
            if (error) *error = LanguageText(txt::HistoryCannotWrite).arg(path);
            return false;
        }
        const QRect page = p.viewport();
        QFont f = p.font();
        f.setPointSize(10);
        p.setFont(f);
        const int line = p.fontMetrics().height();
        int y = 0;
        const HistoryFilter flt = model->filter();
        p.drawText(0, y += line,
                   LanguageText(txt::HistoryPdfHeading)
                       .arg(model->total())
                       .arg(flt.mode.isEmpty() ? LanguageText(txt::HistoryAllModes) : flt.mode,
                            QDateTime::currentDateTime().toString("yyyy-MM-dd HH:mm")));
        // The statistics text gets three lines across the page width, word-wrapped.
        const QRect text(0, y + line / 2, page.width(), 3 * line);
        p.drawText(text, Qt::TextWordWrap, statsLabel->text());
        y = text.bottom() + line / 2;
        // The three charts side by side in two rows: control chart wide, trend and histogram.
        const int w = page.width(), h = (page.height() - y) / 2 - line / 2;
        auto draw = [&](QChartView* v, const QRect& target) {
            // Each chart is laid out at a width of 900 with the target's proportions, and then the
            // painter is scaled to the target. Fonts and markers therefore keep screen-like sizes
            // at 150 dpi. For example, a 1600×500 target gives 900×281 scaled by about 1.78.
            // Afterwards the on-screen size is restored.
            const QSize logical(900, int(900.0 * target.height() / std::max(1, target.width())));
            QChart* c = v->chart();
            const QSizeF old = c->size();
            c->resize(logical);
            p.save();
            p.translate(target.topLeft());
            p.scale(double(target.width()) / logical.width(),
                    double(target.height()) / logical.height());
            c->scene()->render(&p, QRectF(QPointF(0, 0), logical), QRectF(QPointF(0, 0), logical));
            p.restore();
            c->resize(old);
        };
        draw(controlView, QRect(0, y, w, h));
        draw(trendView, QRect(0, y + h + line / 2, w / 2 - line / 2, h));
        draw(histogramView, QRect(w / 2 + line / 2, y + h + line / 2, w / 2 - line / 2, h));
        if (!p.end()) {
            if (error) *error = LanguageText(txt::HistoryCannotWrite).arg(path);
            QFile::remove(tmp);
            return false;
        }
    }
    // QFile::rename does not overwrite an existing file, so the old one is removed first.
    QFile::remove(path);
    if (!QFile::rename(tmp, path)) {
        QFile::remove(tmp);
        if (error) *error = LanguageText(txt::HistoryCannotWrite).arg(path);
        return false;
    }
    return true;
}

// The kind indexes both tables: 0 is CSV, 1 is the workbook and 2 is the PDF. A cancelled dialog
// gives an empty path and ends here.
void HistoryWindow::askExport(int kind) {
    static const LangText filters[] = {txt::HistoryCsvFilter, txt::HistoryWorkbookFilter,
                                       txt::HistoryPdfFilter};
    static const char* const suffixes[] = {".csv", ".xlsx", ".pdf"};
    QString path =
        QFileDialog::getSaveFileName(this, windowTitle(), QString(), LanguageText(filters[kind]));
    if (path.isEmpty()) return;
    // A suffix is added only when none is given, as "report" becomes "report.pdf". A name with any
    // other suffix is kept.
    if (QFileInfo(path).suffix().isEmpty()) path += suffixes[kind];
    QString error;
    const bool ok = kind == 0   ? exportCsv(path, &error)
                    : kind == 1 ? exportWorkbook(path, &error)
                                : exportChartPdf(path, &error);
    if (!ok) QMessageBox::warning(this, windowTitle(), error);
}

}  // namespace qp::history
