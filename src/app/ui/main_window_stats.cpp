// The statistics part of the result pages: the buttons of each series, its count label and the
// statistics grids, which show the session's engine tables.

#include <QLabel>
#include <QPushButton>

#include "app/ui/main_window.h"
#include "results/ui/grid_table_widget.h"

namespace qp {

// Each page row pairs the add, new and delete buttons with session calls. statRows is indexed by
// the ResultPage value, so its order must follow that enum. The lambdas hold the session by
// reference.
void TFrmMain::connectStatistics() {
    MeasurementSession& s = session_;
    const struct {
        ResultPage page;
        std::function<void()> add, fresh, del;
    } pages[] = {
        {ResultPage::Washboarding, [&s] { s.WBEStatbtnClick(); }, [&s] { s.WBEClearbtnClick(); },
         [&s] { s.WBEDelbtnClick(); }},
        {ResultPage::SingleFace, [&s] { s.SFStatbtnClick(); }, [&s] { s.NewSFStatbtnClick(); },
         [&s] { s.RemoveSFStat(); }},
        {ResultPage::Creasing, [&s] { s.StatbtnClick(); }, [&s] { s.NewStatbtnClick(); },
         [&s] { s.RemoveStat(); }},
        {ResultPage::CorrugatedRoll, [&s] { s.RollStatbtnClick(); },
         [&s] { s.NewRollStatbtnClick(); }, [&s] { s.RemoveRollStat(); }},
    };
    for (const auto& p : pages) {
        const StatRow& row = statRows[size_t(p.page)];
        connect(row.add, &QPushButton::clicked, this, p.add);
        connect(row.fresh, &QPushButton::clicked, this, p.fresh);
        connect(row.del, &QPushButton::clicked, this, p.del);
    }
    // Only the washboard, single face and creasing rows get a save connection here.
    connect(statRows[size_t(ResultPage::Washboarding)].save, &QPushButton::clicked, &s,
            &MeasurementSession::SaveWBEbtnClick);
    connect(statRows[size_t(ResultPage::SingleFace)].save, &QPushButton::clicked, &s,
            &MeasurementSession::SaveSingleFacedClick);
    connect(statRows[size_t(ResultPage::Creasing)].save, &QPushButton::clicked, &s,
            &MeasurementSession::SaveCreaseDataClick);
    // A row chosen in the washboard statistics grid is passed to the session by index.
    connect(WBEStatGrid, &GridTableWidget::rowSelected, this,
            [this](int row) { session_.WBEStatGridSelect(row); });
    connect(&session_, &MeasurementSession::statisticsChanged, this, &TFrmMain::syncStatistics);
    // The result picture is replaced from session_.MyResImg on each resImgChanged.
    connect(&session_, &MeasurementSession::resImgChanged, this,
            [this] { ResImg->setPixmap(QPixmap::fromImage(session_.MyResImg)); });
}

void TFrmMain::syncStatistics() {
    const TStatistics& st = session_.stats;
    WBEStatGrid->showTable(st.WBEStatGrid);
    // The selection is set after the table is refilled, so it applies to the new rows.
    WBEStatGrid->selectRowQuietly(st.WBEStatRow);
    WBEStatResGrid->showTable(st.WBEStatResGrid);
    SFStat->showTable(st.SFStat);
    SetupStat->showTable(st.SetupStat);
    RollStat->showTable(st.RollStat);

    const struct {
        ResultPage page;
        bool active;
        const TStatPage& state;
        bool delAlways;
    } pages[] = {
        // The washboard delete works on the selected row whatever the switch shows.
        {ResultPage::Washboarding, st.WBEStatActive, st.wbePage, true},
        {ResultPage::SingleFace, st.SFStatActive, st.sfPage, false},
        {ResultPage::Creasing, st.StatActive, st.creasePage, false},
        {ResultPage::CorrugatedRoll, st.RollStatActive, st.rollPage, false},
    };
    for (const auto& p : pages) {
        const StatRow& row = statRows[size_t(p.page)];
        row.add->setChecked(p.active);
        // The washboard delete is enabled whenever WBEStatCount > 0: a count of 0 disables it and
        // 3 enables it, whatever wbePage.deleteEnabled says. The other pages follow their page
        // state.
        row.del->setEnabled(p.delAlways ? st.WBEStatCount > 0 : p.state.deleteEnabled);
        row.count->setText(p.state.countLabel);
        row.note->setText(p.state.note);
        // The note is hidden when empty, so it takes no room.
        row.note->setVisible(!p.state.note.isEmpty());
    }
}

}  // namespace qp
