# SPDX-License-Identifier: MIT
"""The shared table of bad inputs (tests/data/bad_inputs.json) through the
command-line tool: each case's matrix written as a CSV file, its options as
flags; a refusal must leave no output and hold the case's words.

    bad_inputs_test.py HEATCLUST_BINARY HEATCLUST_LIBRARY PROJECT_DIR
"""
import json
import os

from cli_support import PROJECT, Workspace, main, run

FLAGS = {"method": "-m", "metric": "--metric", "scale": "--scale", "row_k": "--row-k",
         "col_k": "--col-k", "row_cut": "--row-cut", "col_cut": "--col-cut", "vmin": "--vmin",
         "vmax": "--vmax", "center": "--center", "colormap": "--colormap",
         "threads": "--threads", "branch_colors": "--branch-colors", "legend": "--legend",
         "col_label_angle": "--col-label-angle", "label_size": "--label-size"}


def load_cases():
    with open(os.path.join(PROJECT, "tests", "data", "bad_inputs.json")) as f:
        return json.load(f)["cases"]


def expected(case, front_end):
    """(verdict, words) the front-end must give: the case's, or its
    recorded difference."""
    difference = case.get("differences", {}).get(front_end)
    if difference:
        return difference["verdict"], difference.get("reason", [])
    return case["verdict"], case.get("reason", [])


def cell(value):
    return "NA" if value is None else str(value)


def as_csv(matrix):
    lines = ["id," + ",".join(f"c{j + 1}" for j in range(len(matrix[0])))]
    lines += [f"r{i + 1}," + ",".join(cell(v) for v in row) for i, row in enumerate(matrix)]
    return "\n".join(lines) + "\n"


def arguments(options):
    args = []
    for key, value in options.items():
        if key == "two_way":
            args += ["--two-way"] if value else []
        else:
            args += [FLAGS[key], str(value)]
    return args


class BadInputsTest(Workspace):
    def test_every_case_gets_its_verdict(self):
        for case in load_cases():
            with self.subTest(case["name"]):
                verdict, words = expected(case, "tool")
                source = self.write("case.csv", as_csv(case["matrix"]))
                svg = os.path.join(self.out, "x.svg")
                result = run(["-q", "-o", svg] + arguments(case["options"]) + [source])
                message = result.stderr.decode(errors="replace")
                if verdict == "accepted":
                    self.assertEqual(result.returncode, 0, message)
                    os.unlink(svg)
                    continue
                self.assertIn(result.returncode, (1, 2), message)
                for word in words:
                    self.assertIn(word.lower(), message.lower())
                self.assertEqual(os.listdir(self.out), [])


if __name__ == "__main__":
    main()
