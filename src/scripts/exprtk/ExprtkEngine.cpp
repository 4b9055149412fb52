// The one translation unit that compiles the ExprTk library (its own folder, so that it is built once
// for both core libraries). Keep everything else out of it.
#include "scripts/ExprtkEngine.h"

// The library is compiled inside an unnamed namespace: its tens of thousands of template functions
// then have internal linkage and need no section group each, which the Windows linker takes many
// minutes to work through. Everything the header includes is included first, at global scope, so
// that its own includes find them done.
#include <algorithm>
#include <atomic>
#include <cassert>
#include <cctype>
#include <cmath>
#include <complex>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <deque>
#include <exception>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <list>
#include <map>
#include <set>
#include <stack>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>
#if defined(_WIN32)
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>  // for the library's timer class, which it always declares
#else
#include <sys/time.h>
#include <sys/types.h>
#endif

namespace {
#include <mrpt/3rdparty/exprtk.hpp>
}  // namespace

namespace {

// Fixed-arity functions (scalars in, a scalar out), declared without side effects: the library
// evaluates a call whose arguments are all constants once, while it compiles the script.
template <typename T>
class FixedFunction : public exprtk::ifunction<T> {
public:
    FixedFunction(ExprtkFunctions& functions, std::size_t parameters)
        : exprtk::ifunction<T>(parameters), mFunctions(functions) {
        exprtk::disable_has_side_effects(*this);
    }

protected:
    ExprtkFunctions& mFunctions;
};

// Generic functions over a parameter-type sequence (T scalar, S string); they keep the library's
// default, which counts them as having side effects.
template <typename T>
class GenericFunction : public exprtk::igeneric_function<T> {
public:
    using Base = exprtk::igeneric_function<T>;
    using Parameters = typename Base::parameter_list_t;
    using Scalar = typename Base::generic_type::scalar_view;
    using Text = typename Base::generic_type::string_view;

    GenericFunction(ExprtkFunctions& functions, const char* sequence, typename Base::return_type result)
        : Base(sequence, result), mFunctions(functions) {}

protected:
    static T scalar(const Parameters& parameters, std::size_t i) { return Scalar(parameters[i])(); }
    static std::string text(const Parameters& parameters, std::size_t i) { return exprtk::to_str(Text(parameters[i])); }

    ExprtkFunctions& mFunctions;
};

template <typename T>
struct getvalue : FixedFunction<T> {
    explicit getvalue(ExprtkFunctions& f) : FixedFunction<T>(f, 2) {}
    T operator()(const T& row, const T& col) override { return this->mFunctions.get(row, col); }
};

template <typename T>
struct setvalue : FixedFunction<T> {
    explicit setvalue(ExprtkFunctions& f) : FixedFunction<T>(f, 3) {}
    T operator()(const T& row, const T& col, const T& value) override { return this->mFunctions.set(row, col, value); }
};

template <typename T>
struct get_ : GenericFunction<T> {
    explicit get_(ExprtkFunctions& f) : GenericFunction<T>(f, "TT", GenericFunction<T>::Base::e_rtrn_string) {}
    T operator()(std::string& result, typename GenericFunction<T>::Parameters parameters) override {
        this->mFunctions.getText(this->scalar(parameters, 0), this->scalar(parameters, 1), result);
        return T(0);
    }
};

template <typename T>
struct set_ : GenericFunction<T> {
    explicit set_(ExprtkFunctions& f) : GenericFunction<T>(f, "TTS", GenericFunction<T>::Base::e_rtrn_scalar) {}
    T operator()(typename GenericFunction<T>::Parameters parameters) override {
        return this->mFunctions.setText(this->scalar(parameters, 0), this->scalar(parameters, 1),
                                        this->text(parameters, 2));
    }
};

template <typename T>
struct save1 : FixedFunction<T> {
    explicit save1(ExprtkFunctions& f) : FixedFunction<T>(f, 0) {}
    T operator()() override { return this->mFunctions.save(); }
};

template <typename T>
struct save_as : GenericFunction<T> {
    explicit save_as(ExprtkFunctions& f) : GenericFunction<T>(f, "S", GenericFunction<T>::Base::e_rtrn_scalar) {}
    T operator()(typename GenericFunction<T>::Parameters parameters) override {
        return this->mFunctions.saveAs(this->text(parameters, 0));
    }
};

template <typename T>
struct setprogress : FixedFunction<T> {
    explicit setprogress(ExprtkFunctions& f) : FixedFunction<T>(f, 1) {}
    T operator()(const T& percent) override { return this->mFunctions.setProgress(percent); }
};

template <typename T>
struct get_row_count : FixedFunction<T> {
    explicit get_row_count(ExprtkFunctions& f) : FixedFunction<T>(f, 0) {}
    T operator()() override { return this->mFunctions.getRowCount(); }
};

template <typename T>
struct get_col_count : FixedFunction<T> {
    explicit get_col_count(ExprtkFunctions& f) : FixedFunction<T>(f, 0) {}
    T operator()() override { return this->mFunctions.getColCount(); }
};

template <typename T>
struct resize : FixedFunction<T> {
    explicit resize(ExprtkFunctions& f) : FixedFunction<T>(f, 2) {}
    T operator()(const T& rows, const T& cols) override { return this->mFunctions.resize(rows, cols); }
};

template <typename T>
struct tickcount : FixedFunction<T> {
    explicit tickcount(ExprtkFunctions& f) : FixedFunction<T>(f, 0) {}
    T operator()() override { return this->mFunctions.tickCount(); }
};

template <typename T>
struct setsleep : GenericFunction<T> {
    explicit setsleep(ExprtkFunctions& f) : GenericFunction<T>(f, "T", GenericFunction<T>::Base::e_rtrn_scalar) {}
    T operator()(typename GenericFunction<T>::Parameters parameters) override {
        return this->mFunctions.sleep(this->scalar(parameters, 0));
    }
};

template <typename T>
struct tostring : GenericFunction<T> {
    explicit tostring(ExprtkFunctions& f) : GenericFunction<T>(f, "T", GenericFunction<T>::Base::e_rtrn_string) {}
    T operator()(std::string& result, typename GenericFunction<T>::Parameters parameters) override {
        this->mFunctions.toString(this->scalar(parameters, 0), result);
        return T(0);
    }
};

template <typename T>
struct tonumber : GenericFunction<T> {
    explicit tonumber(ExprtkFunctions& f) : GenericFunction<T>(f, "S", GenericFunction<T>::Base::e_rtrn_scalar) {}
    T operator()(typename GenericFunction<T>::Parameters parameters) override {
        return this->mFunctions.toNumber(this->text(parameters, 0));
    }
};

template <typename T>
struct toupper1 : GenericFunction<T> {
    explicit toupper1(ExprtkFunctions& f) : GenericFunction<T>(f, "S", GenericFunction<T>::Base::e_rtrn_string) {}
    T operator()(std::string& result, typename GenericFunction<T>::Parameters parameters) override {
        this->mFunctions.toUpper(this->text(parameters, 0), result);
        return T(0);
    }
};

template <typename T>
struct tolower1 : GenericFunction<T> {
    explicit tolower1(ExprtkFunctions& f) : GenericFunction<T>(f, "S", GenericFunction<T>::Base::e_rtrn_string) {}
    T operator()(std::string& result, typename GenericFunction<T>::Parameters parameters) override {
        this->mFunctions.toLower(this->text(parameters, 0), result);
        return T(0);
    }
};

// The library's loop check, with no limit until another thread cuts it. Every turn of every loop
// compares its count with the limit, read through a reference right after the count is stored (a
// store that may alias it, so the read is never hoisted out of the loop); an aligned 64-bit store
// and load are single instructions on every target we build for. A cut limit makes the next turn
// of any loop call the handler, which ends the evaluation.
class LoopCut : public exprtk::loop_runtime_check {
public:
    LoopCut() {
        loop_set = e_all_loops;
        max_loop_iterations = std::numeric_limits<exprtk::details::_uint64_t>::max();
    }
    void cut() { std::atomic_ref(max_loop_iterations).store(0, std::memory_order_relaxed); }
    void handle_runtime_violation(const violation_context&) override { throw ExprtkLoopsCut(); }
};

// Keeps the cutter installed while the script runs, however the evaluation ends.
class InstalledCutter {
public:
    InstalledCutter(ExprtkLoopCutter* cutter, LoopCut& loops) : mCutter(cutter) {
        if (mCutter) mCutter->install([&loops] { loops.cut(); });
    }
    ~InstalledCutter() {
        if (mCutter) mCutter->uninstall();
    }
    InstalledCutter(const InstalledCutter&) = delete;
    InstalledCutter& operator=(const InstalledCutter&) = delete;

private:
    ExprtkLoopCutter* mCutter;
};

}  // namespace

std::vector<ExprtkError> compileAndEvaluate(const std::string& script, ExprtkNumberVariables& numbers,
                                            ExprtkTextVariables& texts, ExprtkFunctions& functions,
                                            std::vector<std::string>* assignedNames, ExprtkLoopCutter* cutter) {
    using T = double;
    // The function objects outlive the symbol table and the expression that refer to them.
    tolower1<T> toLower(functions);
    toupper1<T> toUpper(functions);
    tostring<T> toString(functions);
    tonumber<T> toNumber(functions);
    getvalue<T> get(functions);
    setvalue<T> set(functions);
    get_<T> getText(functions);
    set_<T> setText(functions);
    setprogress<T> setProgress(functions);
    setsleep<T> sleep(functions);
    tickcount<T> tickCount(functions);
    save1<T> save(functions);
    save_as<T> saveAs(functions);
    get_row_count<T> getRowCount(functions);
    get_col_count<T> getColCount(functions);
    resize<T> resizeTable(functions);

    exprtk::symbol_table<T> symbols;
    // Names the table refuses (reserved words, a second spelling of a name) are simply not bound.
    for (auto& [name, value] : numbers) symbols.add_variable(name, value);
    for (auto& [name, value] : texts) symbols.add_stringvar(name, value);
    symbols.add_function("to_lower", toLower);
    symbols.add_function("to_upper", toUpper);
    symbols.add_function("to_string", toString);
    symbols.add_function("to_number", toNumber);
    symbols.add_function("get", get);
    symbols.add_function("set", set);
    symbols.add_function("get_", getText);
    symbols.add_function("set_", setText);
    symbols.add_function("set_progress", setProgress);
    symbols.add_function("sleep", sleep);
    symbols.add_function("get_tick_count", tickCount);
    symbols.add_function("save", save);
    symbols.add_function("save_as", saveAs);
    symbols.add_function("get_row_count", getRowCount);
    symbols.add_function("get_col_count", getColCount);
    symbols.add_function("resize", resizeTable);
    symbols.add_constants();

    // The loops of the compiled script refer to it: it outlives the expression.
    LoopCut loops;
    exprtk::expression<T> expression;
    expression.register_symbol_table(symbols);
    // The default settings, plus the list of the variables the script assigns to.
    using Settings = exprtk::parser<T>::settings_t;
    exprtk::parser<T> parser(Settings(Settings::compile_all_opts + Settings::e_collect_assings));
    parser.register_loop_runtime_check(loops);
    std::vector<ExprtkError> errors;
    if (parser.compile(script, expression)) {
        if (assignedNames) {
            std::vector<std::pair<std::string, typename exprtk::parser<T>::symbol_type>> assigned;
            parser.dec().assignment_symbols(assigned);
            for (auto& [name, type] : assigned) assignedNames->push_back(std::move(name));
        }
        InstalledCutter installed(cutter, loops);
        expression.value();
        return errors;
    }
    for (std::size_t i = 0; i < parser.error_count(); ++i) {
        const auto error = parser.get_error(i);
        errors.push_back({error.token.position, error.diagnostic});
    }
    return errors;
}
