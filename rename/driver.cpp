// The rename driver: one loop behind both preview and apply.
#include <vector>

#include "image/program.h"
#include "rename/progress.h"
#include "rename/rename.h"
#include "rename/rules.h"
#include "rename/tally.h"

namespace vel::rename {

namespace {

constexpr int32_t kNameColumn = 0, kNewNameColumn = 1, kTypeColumn = 2;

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
        : list(main.ctl(mainwin::kFileList)),
          status(main.ctl(mainwin::kStatusBar)),
          type(changeType),
          rule(type.read(main, folder)) {}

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
        RenameSimulation simulation(context.folderNames());
        RunTally tally;
        for (size_t i = 0; i < rows.size(); ++i) {
            Row r = run.row(rows[i], static_cast<int32_t>(i));
            if (r.skip) continue;
            tally.add(simulation.step(r.oldName, r.newName), r.oldName, r.newName);
            run.list.setCell(r.index, kNewNameColumn, r.newName);
        }
        run.status.setText(mainwin::kInfoPart, (imported ? kImportedHeading : "") + previewSummary(tally));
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
        RenameResult result = renameEntry(context.folder, r.oldName, r.newName);
        if (result == RenameOutcome::Renamed) {
            given.erase(names::keyHash(r.oldName));
            given.insert(names::keyHash(r.newName));
            done.pairs.emplace_back(r.oldName, r.newName);
        } else if (result == RenameOutcome::Taken && given.contains(names::keyHash(r.newName))) {
            result = RenameOutcome::Duplicate;
        }
        tally.add(result, r.oldName, r.newName);
        run.list.setCell(r.index, kNewNameColumn, r.newName);
        progress.step(static_cast<int32_t>(i + 1));
    }
    relistAndReselect(context, run.list, rows);
    // A run that renamed nothing leaves the record of the one before it.
    bool kept = done.pairs.empty() || context.keepRecord(done);
    run.status.setText(mainwin::kInfoPart, (imported ? kImportedHeading : "") + applySummary(tally, kept));
}

}  // namespace vel::rename
