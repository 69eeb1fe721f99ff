// The rename driver: one loop behind both preview and apply.
#include <vector>

#include "image/program.h"
#include "rename/journal.h"
#include "rename/progress.h"
#include "rename/rename.h"
#include "rename/rules.h"
#include "rename/tally.h"

namespace vel::rename {

namespace {

const char kFileList[] = "超级列表框1";
const char kStatusBar[] = "状态条1";
constexpr int32_t kNameColumn = 0, kNewNameColumn = 1, kTypeColumn = 2;

// The first change type whose radio is checked.
const ChangeType* chosenType(const RunContext& context, const Form& main) {
    for (const ChangeType& type : context.types)
        if (main.checked(type.radio)) return &type;
    return nullptr;
}

// One selected row as the rule sees it, its notice said first.
struct Row {
    int32_t index;
    std::string oldName;
    std::string newName;
    bool skip;  // the rule has no name for it: no rename, no cell
};

// The controls a run works on and the rule it read from the page. Nothing can
// change the page while the run holds the thread, so reading it once is the
// same as reading it for every row.
struct Run {
    Run(const ChangeType& changeType, const Form& main, const std::string& folder)
        : list(main.ctl(kFileList)), status(main.ctl(kStatusBar)), type(changeType), rule(type.read(main, folder)) {}

    Row row(int32_t index, int32_t position) const {
        Row r{index, list.cell(index, kNameColumn), {}, false};
        std::string typeText = type.readsType ? list.cell(index, kTypeColumn) : std::string();
        RowName made = rule(r.oldName, typeText, position);
        if (!made.notice.empty()) rt::refuse(made.notice);
        r.newName = std::move(made.name);
        r.skip = made.skip;
        return r;
    }

    ReportList list;
    StatusBar status;
    const ChangeType& type;
    Rule rule;
};

// The rows to run on, after the questions a run starts with; empty to stop.
std::vector<int32_t> rowsToRun(bool askFirst) {
    if (askFirst && !rt::ask("确定要改名吗?强烈建议改名前预览.")) return {};
    std::vector<int32_t> rows = ReportList(mainForm().ctl(kFileList)).selectedRows();
    if (rows.empty()) rt::notice("没有选择要更名的文件.按住Shift键可以连续多选,按住Ctrl键可以间隔多选.");
    return rows;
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
    ReportList list(main.ctl(kFileList));
    StatusBar status(main.ctl(kStatusBar));
    if (!action.refusal.empty()) {
        status.setText(kInfoPart, action.title + ": " + action.refusal);
        rt::refuse(action.refusal);
        return;
    }
    if (action.plan.empty()) {
        status.setText(kInfoPart, action.title + ": 没有勾选要设置的项目, 未改变文件");
        return;
    }
    int32_t done = 0, missed = 0;
    std::string firstMiss;
    RunProgress progress(status, "正在" + action.title + " ", static_cast<int32_t>(rows.size()));
    for (size_t i = 0; i < rows.size(); ++i) {
        std::string name = list.cell(rows[i], kNameColumn);
        std::string miss =
            names::isPlainName(name) ? action.act(context.folder + name) : reasonText(RenameOutcome::Refused);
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
    status.setText(kInfoPart, summary);
}

}  // namespace

void preview(const RunContext& context) {
    Form main = mainForm();
    std::vector<int32_t> rows = rowsToRun(false);
    const ChangeType* type = chosenType(context, main);
    if (!rows.empty() && type && type->readAction) {
        StatusBar(main.ctl(kStatusBar)).setText(kInfoPart, actionPreview(type->readAction(main), rows.size()));
    } else if (!rows.empty() && type && type->read) {
        Run run(*type, main, context.folder);
        RenameSimulation simulation(context.folderNames());
        RunTally tally;
        for (size_t i = 0; i < rows.size(); ++i) {
            Row r = run.row(rows[i], static_cast<int32_t>(i));
            if (r.skip) continue;
            tally.add(simulation.step(r.oldName, r.newName), r.oldName, r.newName);
            run.list.setCell(r.index, kNewNameColumn, r.newName);
        }
        run.status.setText(kInfoPart, previewSummary(tally));
    }
    ReportList(main.ctl(kFileList)).focus();
}

void apply(const RunContext& context) {
    Form main = mainForm();
    std::vector<int32_t> rows = rowsToRun(true);
    const ChangeType* type = chosenType(context, main);
    if (!rows.empty() && type && type->readAction) return applyAction(context, main, type->readAction(main), rows);
    if (rows.empty() || !type || !type->read) return;

    Run run(*type, main, context.folder);
    // Every rename is in the journal before it is tried: a run killed
    // halfway can still be undone.
    record::RunJournal journal;
    if (!journal.begin(context.folder)) {
        run.status.setText(kInfoPart, "改名: 更名记录无法写入, 没有改名");
        rt::refuse("更名记录无法写入, 没有改名.");
        return;
    }
    RenameRecord done{context.folder, {}};
    names::NameSet given;  // keys this run gave and that still stand
    RunTally tally;
    RunProgress progress(run.status, "正在改名 ", static_cast<int32_t>(rows.size()));
    for (size_t i = 0; i < rows.size(); ++i) {
        Row r = run.row(rows[i], static_cast<int32_t>(i));
        if (r.skip) {
            progress.step(static_cast<int32_t>(i + 1));
            continue;
        }
        RenameOutcome outcome = journal.intend({{r.oldName, r.newName}})
                                    ? renameEntry(context.folder, r.oldName, r.newName)
                                    : RenameOutcome::Failed;
        if (outcome == RenameOutcome::Renamed) {
            given.erase(names::keyHash(r.oldName));
            given.insert(names::keyHash(r.newName));
            done.pairs.emplace_back(r.oldName, r.newName);
        } else if (outcome == RenameOutcome::Taken && given.contains(names::keyHash(r.newName))) {
            outcome = RenameOutcome::Duplicate;
        }
        tally.add(outcome, r.oldName, r.newName);
        run.list.setCell(r.index, kNewNameColumn, r.newName);
        progress.step(static_cast<int32_t>(i + 1));
    }
    relistAndReselect(context, run.list, rows);
    // A run that renamed nothing leaves the record of the one before it.
    bool kept = journal.finish(done);
    run.status.setText(kInfoPart, applySummary(tally, kept));
}

}  // namespace vel::rename
