// The Python binding declares the few structures and constants it shares with the interpreter
// itself, since it loads the library at run time. Where the interpreter's headers are at hand (the
// Linux build), they must agree with them.
#include "scripts/PythonApi.h"

#include <gtest/gtest.h>

#include <cstddef>

#if TABVANE_HAVE_PYTHON_HEADERS
#define PY_SSIZE_T_CLEAN
#include <Python.h>

namespace {

TEST(PythonLayout, ModuleDefinitionMatchesTheInterpreters) {
    EXPECT_EQ(sizeof(pyembed::ModuleDef), sizeof(PyModuleDef));
    EXPECT_EQ(offsetof(pyembed::ModuleDef, init), offsetof(PyModuleDef, m_base.m_init));
    EXPECT_EQ(offsetof(pyembed::ModuleDef, index), offsetof(PyModuleDef, m_base.m_index));
    EXPECT_EQ(offsetof(pyembed::ModuleDef, copy), offsetof(PyModuleDef, m_base.m_copy));
    EXPECT_EQ(offsetof(pyembed::ModuleDef, name), offsetof(PyModuleDef, m_name));
    EXPECT_EQ(offsetof(pyembed::ModuleDef, doc), offsetof(PyModuleDef, m_doc));
    EXPECT_EQ(offsetof(pyembed::ModuleDef, size), offsetof(PyModuleDef, m_size));
    EXPECT_EQ(offsetof(pyembed::ModuleDef, methods), offsetof(PyModuleDef, m_methods));
    EXPECT_EQ(offsetof(pyembed::ModuleDef, slots), offsetof(PyModuleDef, m_slots));
    EXPECT_EQ(offsetof(pyembed::ModuleDef, free), offsetof(PyModuleDef, m_free));
}

TEST(PythonLayout, MethodDefinitionMatchesTheInterpreters) {
    EXPECT_EQ(sizeof(pyembed::MethodDef), sizeof(PyMethodDef));
    EXPECT_EQ(offsetof(pyembed::MethodDef, function), offsetof(PyMethodDef, ml_meth));
    EXPECT_EQ(offsetof(pyembed::MethodDef, flags), offsetof(PyMethodDef, ml_flags));
    EXPECT_EQ(offsetof(pyembed::MethodDef, doc), offsetof(PyMethodDef, ml_doc));
}

TEST(PythonLayout, ConstantsMatchTheInterpreters) {
    EXPECT_EQ(pyembed::kMethVarargs, METH_VARARGS);
    EXPECT_EQ(pyembed::kFileInput, Py_file_input);
    EXPECT_EQ(pyembed::kApiVersion, PYTHON_API_VERSION);
}

}  // namespace
#endif
