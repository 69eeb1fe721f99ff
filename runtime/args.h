// The one reader of a service call's arguments, for both runtimes: an
// argument the program left out, or one past the end of those it passed,
// reads as omitted, and an omitted one as the default the reader names.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "image/value.h"

namespace vel {

class Args {
public:
    Args(uint32_t argc, const Value* values) : argc_(values ? argc : 0), values_(values) {}

    uint32_t count() const { return argc_; }
    const Value* values() const { return values_; }

    Value operator[](uint32_t i) const { return i < argc_ ? values_[i] : Value{}; }
    bool given(uint32_t i) const { return (*this)[i].type != kOmitted; }

    // A text argument's text; "" for any other type.
    std::string text(uint32_t i, const std::string& otherwise = "") const {
        return given(i) ? textOf((*this)[i]) : otherwise;
    }
    // The same without a copy, valid while the caller's text lives.
    std::string_view textView(uint32_t i) const {
        Value v = (*this)[i];
        const char* p = v.type == kText ? reinterpret_cast<const char*>(v.low) : nullptr;
        return p ? std::string_view(p) : std::string_view();
    }
    int32_t integer(uint32_t i, int32_t otherwise = 0) const { return given(i) ? asInt((*this)[i]) : otherwise; }
    bool logical(uint32_t i, bool otherwise = false) const { return given(i) ? asBool((*this)[i]) : otherwise; }
    // An address the program passed (a state word, an array to fill); null when omitted.
    template <class T>
    T* address(uint32_t i) const {
        return given(i) ? reinterpret_cast<T*>((*this)[i].low) : nullptr;
    }

private:
    uint32_t argc_;
    const Value* values_;
};

}  // namespace vel
