#pragma once
// Ends a verb whose work throws (it ran out of memory, above all) with one line naming the file at
// fault and the exit code 1, instead of an abort. Nothing is written then: a verb writes its output
// file last, and a writer that throws leaves the file as it was.
#include "CliSupport.h"
#include "scripts/ScriptHost.h"

#include <string>

template <class Work>
int failOnException(const std::u16string& file, Work&& work) {
    try {
        return work();
    } catch (...) {
        return fail(file, describeCurrentException());
    }
}
