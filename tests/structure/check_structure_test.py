#!/usr/bin/env python3
"""Runs scripts/check-structure on small fixture trees, each with one fault."""

import os
import subprocess
import sys
import tempfile
import unittest

SOURCE_DIR = os.environ.get("QVX_SOURCE_DIR", os.path.join(os.path.dirname(__file__), "..", ".."))
CHECK = os.path.join(SOURCE_DIR, "scripts", "check-structure")

# A layer in two areas, a library on it and a program: every include declared, no system call outside
# the layer. Each test changes one thing.
CLEAN_FILES = {
    "platform/base/text.h": "#pragma once\n#include <string>\n",
    "platform/system/files.h": '#pragma once\n#include "platform/base/text.h"\nint socket(int af, int type, int protocol);\n',
    "platform/system/files.cpp": '#include "platform/system/files.h"\n#include <unistd.h>\n'
                                 'int Size() { char b[8]; return (int)readlink("/proc/self/exe", b, 8); }\n',
    "lib/reader.h": '#pragma once\n#include "platform/base/text.h"\n'
                    "class Reader {\n    int open(const char* path);\n    void close();\n};\n",
    "lib/reader.cpp": '#include "lib/reader.h"\n\n#include "lib/tools.h"\n#include "platform/system/files.h"\n'
                      "// open() and close() in a comment are no calls\n"
                      'void Read(std::ifstream& f) { f.open("x"); Close(); const char* s = "stat(x)"; }\n'
                      "void Reader::close() {}\nvoid Reopen() { close(); }\n",
    "lib/tools.h": "#pragma once\n",
    "lib/tools.cpp": '#include "lib/tools.h"\n',
    "lib/net.cpp": '#include "lib/net.h"\n#include "platform/system/files.h"\nint Open() { return socket(2, 1, 6); }\n',
    "lib/net.h": "#pragma once\n",
    "prog/main.cpp": '#include "lib/reader.h"\nint main() {}\n',
}
CLEAN_GRAPH = """order platform/base
order platform/system
order lib
order prog
target platform_base STATIC_LIBRARY platform/base
target platform_system STATIC_LIBRARY platform/system
dep platform_system platform_base
target platform INTERFACE_LIBRARY platform
dep platform platform_base
dep platform platform_system
target lib STATIC_LIBRARY lib
dep lib platform
target prog EXECUTABLE prog
source prog prog/main.cpp
dep prog lib
"""


def run_check(files, graph):
    with tempfile.TemporaryDirectory() as root:
        for path, text in files.items():
            full = os.path.join(root, path)
            os.makedirs(os.path.dirname(full), exist_ok=True)
            with open(full, "w") as f:
                f.write(text)
        graph_file = os.path.join(root, "graph.txt")
        with open(graph_file, "w") as f:
            f.write(graph)
        r = subprocess.run([sys.executable, CHECK, root, graph_file], capture_output=True, text=True)
        lines = [l for l in r.stdout.splitlines() if not l.startswith("check-structure:")]
        return r.returncode, lines


def changed(**changes):
    files = dict(CLEAN_FILES)
    for path, text in changes.items():
        path = path.replace("__", "/").replace("_dot_", ".")
        if text is None:
            files.pop(path)
        else:
            files[path] = text
    return files


class CheckStructure(unittest.TestCase):
    def assertFinds(self, files, graph, *expected):
        code, lines = run_check(files, graph)
        self.assertEqual(code, 1, lines)
        self.assertEqual(lines, list(expected))

    def test_clean_tree_passes(self):
        self.assertEqual(run_check(CLEAN_FILES, CLEAN_GRAPH), (0, []))

    def test_upward_include_in_the_layer_names_file_and_line(self):
        files = changed(platform__base__text_dot_h='#pragma once\n#include <string>\n#include "platform/system/files.h"\n')
        self.assertFinds(files, CLEAN_GRAPH,
                         'platform/base/text.h:3: "platform/system/files.h" is in target platform_system, '
                         "which platform_base does not declare")

    def test_include_of_a_target_that_is_not_declared(self):
        files = changed(lib__tools_dot_cpp='#include "lib/tools.h"\n\n#include "prog/main.cpp"\n')
        self.assertFinds(files, CLEAN_GRAPH,
                         'lib/tools.cpp:3: "prog/main.cpp" is in target prog, which lib does not declare')

    def test_declared_dependency_that_is_never_included(self):
        graph = CLEAN_GRAPH.replace("dep prog lib\n", "dep prog lib\ndep prog platform_system\n")
        self.assertFinds(CLEAN_FILES, graph,
                         "prog/CMakeLists.txt: prog declares platform_system but includes none of its files")

    def test_declared_cycle(self):
        graph = CLEAN_GRAPH.replace("dep platform_system platform_base\n",
                                    "dep platform_system platform_base\ndep platform_base platform_system\n")
        files = changed(platform__base__text_dot_h='#pragma once\n#include "platform/system/files.h"\n')
        self.assertFinds(files, graph,
                         "platform/system/CMakeLists.txt: dependency cycle: "
                         "platform_base -> platform_system -> platform_base",
                         "platform/base/CMakeLists.txt: platform_base (platform/base) uses platform_system "
                         "(platform/system), which comes later in the build order")

    def test_dependency_on_a_later_folder(self):
        graph = CLEAN_GRAPH.replace("order lib\norder prog\n", "order prog\norder lib\n")
        self.assertFinds(CLEAN_FILES, graph,
                         "prog/CMakeLists.txt: prog (prog) uses lib (lib), which comes later in the build order")

    def test_folder_outside_the_order_is_checked_for_its_includes(self):
        files = changed(extra__x_dot_cpp='#include "lib/reader.h"\n')
        graph = CLEAN_GRAPH + "target extra STATIC_LIBRARY extra\n"
        self.assertFinds(files, graph, 'extra/x.cpp:1: "lib/reader.h" is in target lib, which extra does not declare')
        self.assertEqual(run_check(files, graph + "dep extra lib\n"), (0, []))

    def test_file_cycle_inside_a_target(self):
        files = changed(lib__tools_dot_cpp='#include "lib/tools.h"\n#include "lib/reader.h"\n')
        self.assertFinds(files, CLEAN_GRAPH, "lib/reader.cpp:3: include cycle between lib/reader, lib/tools")

    def test_include_relative_to_the_file(self):
        files = changed(lib__tools_dot_cpp='#include "tools.h"\n')
        self.assertFinds(files, CLEAN_GRAPH, 'lib/tools.cpp:1: "tools.h" is not a path from the source root')

    def test_file_of_no_target(self):
        files = changed(stray__y_dot_h="#pragma once\n")
        self.assertFinds(files, CLEAN_GRAPH, "stray/y.h: belongs to no target of the build")

    def test_system_calls_outside_the_layer(self):
        files = changed(lib__tools_dot_cpp='#include "lib/tools.h"\n#include <sys/stat.h>\n'
                                           "int F() {\n"
                                           "    struct stat st;\n"
                                           '    return ::stat("/proc/self/status", &st);\n'
                                           "}\n"
                                           "int G() { return getpid(); }\n")
        self.assertFinds(files, CLEAN_GRAPH,
                         "lib/tools.cpp:2: includes <sys/stat.h>: system calls belong in platform/",
                         "lib/tools.cpp:5: calls stat(): system calls belong in platform/",
                         "lib/tools.cpp:7: calls getpid(): system calls belong in platform/",
                         "lib/tools.cpp:5: reads /proc: system calls belong in platform/")

    def test_drawing_and_picture_libraries_outside_the_layer(self):
        files = changed(lib__tools_dot_cpp='#include "lib/tools.h"\n#include <cairo.h>\n'
                                           "void F(cairo_t* c) { cairo_paint(c); png_sig_cmp(0, 0, 8); }\n")
        self.assertFinds(files, CLEAN_GRAPH,
                         "lib/tools.cpp:2: includes <cairo.h>: system calls belong in platform/",
                         "lib/tools.cpp:3: calls cairo_paint(): system calls belong in platform/",
                         "lib/tools.cpp:3: calls png_sig_cmp(): system calls belong in platform/")


if __name__ == "__main__":
    unittest.main()
