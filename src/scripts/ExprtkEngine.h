#pragma once
// The expression-language engine: the only part of the program that compiles the ExprTk library
// (exprtk/ExprtkEngine.cpp takes minutes to build, so it holds nothing but the glue to the library). What
// the script's functions do lives behind ExprtkFunctions, outside that file.
#include <cstddef>
#include <functional>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

// The sixteen functions an expression script can call. Arguments arrive as the script's numbers;
// string results are written into `result`.
class ExprtkFunctions {
public:
    virtual double get(double row, double col) = 0;
    virtual double set(double row, double col, double value) = 0;
    virtual void getText(double row, double col, std::string& result) = 0;             // get_
    virtual double setText(double row, double col, const std::string& text) = 0;       // set_
    virtual double save() = 0;
    virtual double saveAs(const std::string& path) = 0;                                // save_as
    virtual double setProgress(double percent) = 0;                                    // set_progress
    virtual double getRowCount() = 0;
    virtual double getColCount() = 0;
    virtual double resize(double rows, double cols) = 0;
    virtual double tickCount() = 0;                                                    // get_tick_count
    virtual double sleep(double milliseconds) = 0;
    virtual void toString(double value, std::string& result) = 0;                      // to_string
    virtual double toNumber(const std::string& text) = 0;                              // to_number
    virtual void toUpper(const std::string& text, std::string& result) = 0;            // to_upper
    virtual void toLower(const std::string& text, std::string& result) = 0;            // to_lower

protected:
    ~ExprtkFunctions() = default;
};

using ExprtkNumberVariables = std::unordered_map<std::string, double>;
using ExprtkTextVariables = std::unordered_map<std::string, std::string>;

// One error of the library's parser: the offset of its token in the script and the diagnostic.
struct ExprtkError {
    std::size_t position = 0;
    std::string diagnostic;
};

// Thrown out of the evaluation once another thread cut the script's loops.
struct ExprtkLoopsCut : std::runtime_error {
    ExprtkLoopsCut() : std::runtime_error("stopped") {}
};

// How another thread ends a script whose loops run on without calling a function: before the
// script runs, install receives a function that, called from any thread, makes every loop of the
// script end at its next turn by throwing ExprtkLoopsCut; uninstall is called once the script is
// done, before what that function reaches goes away.
struct ExprtkLoopCutter {
    std::function<void(std::function<void()> cut)> install;
    std::function<void()> uninstall;
};

// Builds a fresh symbol table over every entry of the two maps (the script's assignments land in the
// entries), the functions and the standard constants, and compiles the script with the library's
// default settings. A script that compiles is evaluated once; otherwise nothing runs and the
// parser's errors are returned in its order. assignedNames, when given, receives the names of the
// variables the script assigns to (in lower case, as the library compares names), once it has
// compiled and before it runs. A cutter, when given, is installed for the evaluation.
std::vector<ExprtkError> compileAndEvaluate(const std::string& script, ExprtkNumberVariables& numbers,
                                            ExprtkTextVariables& texts, ExprtkFunctions& functions,
                                            std::vector<std::string>* assignedNames = nullptr,
                                            ExprtkLoopCutter* cutter = nullptr);
