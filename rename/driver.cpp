// The rename driver: one loop behind both preview and apply.
#include <unordered_map>
#include <vector>

#include "image/program.h"
#include "rename/order.h"
#include "rename/progress.h"
#include "rename/rename.h"
#include "rename/rules.h"
#include "rename/tally.h"

namespace vel::rename {

namespace {

constexpr int32_t kNameColumn = 0, kNewNameColumn = 1, kTypeColumn = 2;

// The controls a run works on, the rule it read from the page, and every
// selected row the rule has a name for. Nothing can change the page while
// the run holds the thread, so reading it once is the same as reading it for
// every row.
struct Run {
    Run(const ChangeType& changeType, const Form& main, const std::string& folder)
        : list(main.ctl(mainwin::kFileList)),
          status(main.ctl(mainwin::kStatusBar)),
          type(changeType),
          rule(type.read(main, folder)) {}

    // Asks the rule for every row, in ascending order, its notice said
    // first; the rows it has no name for are left out.
    void readRows(const std::vector<int32_t>& selected) {
        listRows.reserve(selected.size());
        names.reserve(selected.size());
        for (size_t i = 0; i < selected.size(); ++i) {
            std::string oldName = list.cell(selected[i], kNameColumn);
            std::string typeText = type.readsType ? list.cell(selected[i], kTypeColumn) : std::string();
            RowName made = rule(oldName, typeText, static_cast<int32_t>(i));
            if (!made.notice.empty()) rt::refuse(made.notice);
            if (made.skip) continue;
            listRows.push_back(selected[i]);
            names.push_back({std::move(oldName), std::move(made.name), made.splitsCharacter});
        }
    }

    // Counts each row and shows its new name: what the order foresees, or
    // what the renames did.
    template <typename Outcome>
    RunTally tally(const std::vector<Outcome>& outcomes) const {
        RunTally t;
        for (size_t i = 0; i < names.size(); ++i) {
            t.add(outcomes[i], names[i].from, names[i].to);
            list.setCell(listRows[i], kNewNameColumn, names[i].to);
        }
        return t;
    }

    ReportList list;
    StatusBar status;
    const ChangeType& type;
    Rule rule;
    std::vector<int32_t> listRows;  // the list's row of each of names
    std::vector<RowRename> names;
};

// Makes the moves of an order on disk, in batches that the journal hears of
// before any of their renames is tried. A ring's renames share one batch, so
// a run stopped between batches leaves no file under a temporary name.
class Renamer {
public:
    Renamer(const RunContext& context, const Run& run, const RenameOrder& order)
        : context_(context),
          names_(run.names),
          order_(order),
          journal_(context.beginJournal && context.intend),
          made_{context.folder, {}},
          outcomes_(order.outcomes().begin(), order.outcomes().end()) {}

    // False when the journal could not be begun: nothing was renamed.
    bool run(RunProgress& progress) {
        const auto& moves = order_.moves();
        if (journal_ && !moves.empty() && !(begun_ = context_.beginJournal(context_.folder))) return false;
        for (size_t first = 0; first < moves.size();) {
            size_t end = batchEnd(first);
            if (!announce(first, end)) {
                for (size_t k = first; k < moves.size(); ++k) outcomes_[moves[k].row] = RenameOutcome::Unrecorded;
                return true;
            }
            for (size_t k = first; k < end; ++k) {
                make(moves[k]);
                progress.step(static_cast<int32_t>(k + 1));
            }
            first = end;
        }
        return true;
    }

    // Keeps the record of what was made; false when it could not be kept.
    bool keep() {
        if (begun_) return context_.keepRecord(made_) || made_.pairs.empty();
        // A run that renamed nothing leaves the record of the one before it.
        return journal_ || made_.pairs.empty() || context_.keepRecord(made_);
    }

    const std::vector<RenameResult>& outcomes() const { return outcomes_; }

private:
    using Move = RenameOrder::Move;
    static constexpr size_t kBatch = 64;

    // At least kBatch moves from `first`, and no ring left open.
    size_t batchEnd(size_t first) const {
        const auto& moves = order_.moves();
        size_t end = first;
        int open = 0;
        while (end < moves.size() && (end - first < kBatch || open > 0)) {
            if (moves[end].kind == Move::Aside) ++open;
            if (moves[end].kind == Move::Back) --open;
            ++end;
        }
        return end;
    }

    // Picks the temporary names the batch needs and tells the journal every
    // rename it may try; false when it could not be written.
    bool announce(size_t first, size_t end) {
        std::vector<record::Hop> hops;
        for (size_t k = first; k < end; ++k) {
            const Move& m = order_.moves()[k];
            const RowRename& r = names_[m.row];
            if (m.kind == Move::Direct) {
                hops.emplace_back(r.from, r.to);
                continue;
            }
            if (m.kind != Move::Back) pickTemporary(m.row);
            auto t = aside_.find(m.row);
            if (t == aside_.end()) continue;
            if (m.kind != Move::Back) hops.emplace_back(r.from, t->second);
            // A ring's closing rename is announced once the file is under
            // its temporary name (make): were it announced with the rest and
            // the run killed before the first rename, undoing it would move
            // the file that still holds its target onto the temporary name.
            if (m.kind == Move::ChangeOfCase) hops.emplace_back(t->second, r.to);
        }
        return !journal_ || context_.intend(hops);
    }

    // A name that no entry has and no row of the run will take.
    void pickTemporary(int32_t row) {
        std::string name = temporaryName(context_.folder, names_[row].from, [this](uint64_t key) {
            return reserved_.contains(key) || order_.isTarget(key);
        });
        if (name.empty()) {
            outcomes_[row] = RenameOutcome::NoTemporaryName;
            return;
        }
        reserved_.insert(names::keyHash(name));
        aside_[row] = std::move(name);
    }

    RenameResult hop(const std::string& from, const std::string& to) {
        RenameResult outcome = renameHop(context_.folder, from, to);
        if (outcome == RenameOutcome::Renamed) made_.pairs.emplace_back(from, to);
        return outcome;
    }

    void make(const Move& m) {
        const RowRename& r = names_[m.row];
        RenameResult& outcome = outcomes_[m.row];
        if (m.kind == Move::Direct) {
            outcome = hop(r.from, r.to);
            return;
        }
        auto t = aside_.find(m.row);
        if (t == aside_.end()) return;  // no temporary name, or the first rename failed
        const std::string between = t->second;
        if (m.kind != Move::Back) {
            outcome = hop(r.from, between);
            if (outcome != RenameOutcome::Renamed) {
                aside_.erase(t);
                return;
            }
            if (m.kind == Move::Aside) return;
        }
        if (m.kind == Move::Back && journal_ && !context_.intend({{between, r.to}})) {
            outcome = RenameOutcome::Unrecorded;  // under its temporary name, as the record says
            return;
        }
        outcome = hop(between, r.to);
        if (outcome == RenameOutcome::Renamed) {
            if (m.kind == Move::ChangeOfCase) {
                // One rename as far as the record is concerned; undo makes
                // its own way back through a temporary name.
                made_.pairs.pop_back();
                made_.pairs.back().second = r.to;
                if (rt::storedName(context_.folder + r.to) != r.to) outcome = RenameOutcome::Failed;
            }
            return;
        }
        // The file is under the temporary name: back to its old name if it
        // can go there, which is announced like any rename; otherwise it
        // stays where the record has it.
        if (!journal_ || context_.intend({{between, r.from}})) {
            if (hop(between, r.from) == RenameOutcome::Renamed && m.kind == Move::ChangeOfCase)
                made_.pairs.resize(made_.pairs.size() - 2);  // there and back: nothing to undo
        }
    }

    const RunContext& context_;
    const std::vector<RowRename>& names_;
    const RenameOrder& order_;
    const bool journal_;
    bool begun_ = false;
    RenameRecord made_;
    std::vector<RenameResult> outcomes_;
    std::unordered_map<int32_t, std::string> aside_;  // a row's temporary name, while it is of use
    names::NameSet reserved_;                         // every temporary name picked in the run
};

const char kQuestion[] = "确定要改名吗?强烈建议改名前预览.";
const char kImportedQuestion[] = "确定要按导入的文件名改名吗?强烈建议改名前预览.";
// Heads the summaries of a run that takes the imported names.
const char kImportedHeading[] = "按导入的文件名";

std::vector<int32_t> selectedRows() { return ReportList(mainForm().ctl(mainwin::kFileList)).selectedRows(); }

// The selected rows to run on, after the question a run starts with ("" for
// none); empty to stop.
std::vector<int32_t> rowsToRun(std::vector<int32_t> selected, const std::string& question) {
    if (!question.empty() && !rt::ask(question)) return {};
    if (selected.empty()) rt::notice("没有选择要更名的文件.按住Shift键可以连续多选,按住Ctrl键可以间隔多选.");
    return selected;
}

bool takesImportedNames(const RunContext& context, const Form& main, const ChangeType* type,
                        const std::vector<int32_t>& rows) {
    if (!type || !type->takesImportedNames || !context.importedName || !type->takesImportedNames(main)) return false;
    for (int32_t row : rows)
        if (context.importedName(row)) return true;
    return false;
}

// The list is rebuilt after an apply; the same positions are selected again,
// whatever entries now stand there.
void relistAndReselect(const RunContext& context, const ReportList& list, const std::vector<int32_t>& rows) {
    context.relist();
    int32_t count = list.rowCount();
    for (int32_t row : rows)
        if (row < count) list.setSelected(row, true);
    list.focus();
}

// A type that renames nothing: a preview says what an apply would set and
// touches no file.
std::string actionPreview(const RowAction& action, size_t rows) {
    if (!action.refusal.empty()) return "预览: " + action.refusal;
    if (action.plan.empty()) return "预览: 没有勾选要设置的项目, 应用不会改变文件";
    return "预览: 应用将为 " + std::to_string(rows) + " 个设置" + action.plan;
}

void applyAction(const RunContext& context, const Form& main, const RowAction& action,
                 const std::vector<int32_t>& rows) {
    ReportList list(main.ctl(mainwin::kFileList));
    StatusBar status(main.ctl(mainwin::kStatusBar));
    if (!action.refusal.empty()) {
        status.setText(mainwin::kInfoPart, action.title + ": " + action.refusal);
        rt::refuse(action.refusal);
        return;
    }
    if (action.plan.empty()) {
        status.setText(mainwin::kInfoPart, action.title + ": 没有勾选要设置的项目, 未改变文件");
        return;
    }
    int32_t done = 0, missed = 0;
    std::string firstMiss;
    RunProgress progress(status, "正在" + action.title + " ", static_cast<int32_t>(rows.size()));
    for (size_t i = 0; i < rows.size(); ++i) {
        std::string name = list.cell(rows[i], kNameColumn);
        RenameOutcome check = checkNames(name, name);
        std::string miss = check == RenameOutcome::Renamed ? action.act(context.folder + name) : reasonText(check);
        if (miss.empty())
            ++done;
        else if (!missed++)
            firstMiss = name + " " + miss;
        progress.step(static_cast<int32_t>(i + 1));
    }
    relistAndReselect(context, list, rows);
    // Nothing was renamed: the record of the run before stays as it was.
    std::string summary = action.title + ": 完成 " + std::to_string(done) + " 个";
    if (missed) summary += ", 未完成 " + std::to_string(missed) + " 个: " + firstMiss;
    status.setText(mainwin::kInfoPart, summary);
}

}  // namespace

void preview(const RunContext& context) {
    Form main = mainForm();
    std::vector<int32_t> rows = rowsToRun(selectedRows(), "");
    const ChangeType* type = chosenType(main);
    const bool imported = takesImportedNames(context, main, type, rows);
    if (!rows.empty() && type && type->readAction) {
        StatusBar(main.ctl(mainwin::kStatusBar))
            .setText(mainwin::kInfoPart, actionPreview(type->readAction(main), rows.size()));
    } else if (!rows.empty() && type && type->read) {
        Run run(*type, main, context.folder);
        if (imported) run.rule = importedNamesRule(rows, context.importedName);
        run.readRows(rows);
        RenameOrder order(run.names, context.folderNames());
        run.status.setText(mainwin::kInfoPart,
                           (imported ? kImportedHeading : "") + previewSummary(run.tally(order.outcomes())));
    }
    ReportList(main.ctl(mainwin::kFileList)).focus();
}

void apply(const RunContext& context) {
    Form main = mainForm();
    const ChangeType* type = chosenType(main);
    std::vector<int32_t> rows = selectedRows();
    const bool imported = takesImportedNames(context, main, type, rows);
    rows = rowsToRun(std::move(rows), imported ? kImportedQuestion : kQuestion);
    if (!rows.empty() && type && type->readAction) return applyAction(context, main, type->readAction(main), rows);
    if (rows.empty() || !type || !type->read) return;

    Run run(*type, main, context.folder);
    if (imported) run.rule = importedNamesRule(rows, context.importedName);
    run.readRows(rows);
    RenameOrder order(run.names, context.folderNames());
    Renamer renamer(context, run, order);
    RunProgress progress(run.status, "正在改名 ", static_cast<int32_t>(order.moves().size()));
    if (!renamer.run(progress)) {
        run.status.setText(mainwin::kInfoPart, "改名: 更名记录无法写入, 没有改名");
        rt::refuse("更名记录无法写入, 没有改名.");
        return;
    }
    RunTally tally = run.tally(renamer.outcomes());
    relistAndReselect(context, run.list, rows);
    bool kept = renamer.keep();
    run.status.setText(mainwin::kInfoPart, (imported ? kImportedHeading : "") + applySummary(tally, kept));
}

}  // namespace vel::rename
