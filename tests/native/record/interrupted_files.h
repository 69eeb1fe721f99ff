// Files in memory that a test can interrupt: the program is killed just
// before a chosen change to the disk (the change never happens, and nothing
// after it runs), or a file is held by another program so that it cannot be
// renamed. Everything else is MemoryFiles.
#pragma once

#include <set>
#include <string>

#include "runtime/headless/memory_files.h"

namespace vel::testing {

// Thrown where the program is killed; it leaves the program's code without
// anything else reaching the disk.
struct Killed {};

class InterruptedFiles : public Files {
public:
    explicit InterruptedFiles(headless::MemoryFiles& files) : files_(files) {}

    // The program is killed just before its `n`th change to the disk from
    // now (1: the next); 0: never. Changes are renames, writes, deletes,
    // attribute changes, opens for writing, appends and flushes.
    void killAt(int n) {
        killAt_ = n;
        changes_ = 0;
    }
    int changes() const { return changes_; }  // since killAt()
    int renames() const { return renames_; }  // renames asked for, done or not
    // Renames from or to `path` fail, as for a file open in another program.
    void hold(const std::string& path) { held_.insert(path); }
    void release() { held_.clear(); }

    bool exists(const std::string& path) override { return files_.exists(path); }
    bool rename(const std::string& from, const std::string& to) override {
        change();
        ++renames_;
        if (held_.count(from) || held_.count(to)) return refused(kSysSharingViolation);
        return pass(files_.rename(from, to));
    }
    bool remove(const std::string& path) override { return change(), pass(files_.remove(path)); }
    bool read(const std::string& path, std::string& data) override { return files_.read(path, data); }
    ReadResult readUpTo(const std::string& path, size_t limit, std::string& data) override {
        return files_.readUpTo(path, limit, data);
    }
    bool write(const std::string& path, std::string_view data) override {
        return change(), pass(files_.write(path, data));
    }
    bool replace(const std::string& from, const std::string& to) override {
        return change(), pass(files_.replace(from, to));
    }
    double modified(const std::string& path) override { return files_.modified(path); }
    int32_t size(const std::string& path) override { return files_.size(path); }
    int32_t attributes(const std::string& path) override { return files_.attributes(path); }
    bool setAttributes(const std::string& path, uint32_t attributes) override {
        return change(), pass(files_.setAttributes(path, attributes));
    }
    std::unique_ptr<FileSearch> search(const std::string& pattern, uint32_t filter) override {
        return files_.search(pattern, filter);
    }
    std::string storedName(const std::string& path) override { return files_.storedName(path); }
    std::unique_ptr<OpenFile> open(const std::string& path, bool fresh) override {
        change();
        std::unique_ptr<OpenFile> file = files_.open(path, fresh);
        return file ? std::make_unique<Interrupted>(*this, std::move(file)) : nullptr;
    }

private:
    class Interrupted : public OpenFile {
    public:
        Interrupted(InterruptedFiles& owner, std::unique_ptr<OpenFile> file) : owner_(owner), file_(std::move(file)) {}
        bool append(std::string_view data) override { return owner_.change(), file_->append(data); }
        bool flush() override { return owner_.change(), file_->flush(); }

    private:
        InterruptedFiles& owner_;
        std::unique_ptr<OpenFile> file_;
    };

    // The system's code of a failure is the memory files' own.
    bool pass(bool ok) { return ok ? succeeded() : refused(files_.lastError()); }

    void change() {
        if (++changes_ == killAt_) throw Killed{};
    }

    headless::MemoryFiles& files_;
    std::set<std::string> held_;
    int killAt_ = 0;
    int changes_ = 0;
    int renames_ = 0;
};

}  // namespace vel::testing
