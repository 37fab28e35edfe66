/*
 * Wraps the flights library's data module in a Store that Open creates, replacing any earlier one.
 * Until a store exists, ClientDataSet1 hands out a closed FlightsTable made at construction. The
 * check of the whole file is watched by PollCheck, which re-arms a 50 ms single-shot timer until
 * the table reports it finished and then emits OpenFailedLate if the table has closed.
 */
#include "ui/tdm.h"

#include <QTimer>

#include "flights/flights_table.h"

namespace kestrova::ui {

struct TDM::Store {
    Store(const std::string& workingDirectory, PageCheckStart checkStart) : module(workingDirectory, checkStart) {}
    kestrova::TDM module;
};

TDM::TDM(QObject* parent) : QObject(parent), closed_(std::make_unique<FlightsTable>()) {}

TDM::~TDM() = default;  // the store posts what is pending if Save never ran

std::string TDM::Open(const std::string& workingDirectory) { return Open(workingDirectory, PageCheckStart::AtOnce); }

std::string TDM::Open(const std::string& workingDirectory, PageCheckStart checkStart) {
    workingDirectory_ = workingDirectory;
    store_ = std::make_unique<Store>(workingDirectory, checkStart);
    if (checkStart == PageCheckStart::AtOnce) StartPageCheck();
    return store_->module.OpenMessage();
}

void TDM::StartPageCheck() {
    // Does nothing before Open or while the table is closed, so a failed open starts no check.
    if (!store_ || !store_->module.ClientDataSet1().IsOpen()) return;
    store_->module.ClientDataSet1().StartPageCheck();
    if (watchingCheck_) return;  // one watch tells of one verdict once
    watchingCheck_ = true;
    QTimer::singleShot(50, this, &TDM::PollCheck);
}

void TDM::PollCheck() {
    // A missing store ends the watch, so a later StartPageCheck can arm it again.
    if (!store_) {
        watchingCheck_ = false;
        return;
    }
    FlightsTable& table = store_->module.ClientDataSet1();
    if (!table.CheckFinished()) {
        QTimer::singleShot(50, this, &TDM::PollCheck);
        return;
    }
    watchingCheck_ = false;
    // A check that ends with the table still open emits nothing.
    if (!table.IsOpen()) emit OpenFailedLate(QString::fromStdString(table.OpenError()));
}

std::string TDM::Save() { return store_ ? store_->module.Shutdown() : std::string(); }

bool TDM::IsOpen() const { return store_ != nullptr && store_->module.ClientDataSet1().IsOpen(); }

FlightsTable& TDM::ClientDataSet1() { return store_ ? store_->module.ClientDataSet1() : *closed_; }

}  // namespace kestrova::ui
