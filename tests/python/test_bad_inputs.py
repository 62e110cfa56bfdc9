# SPDX-License-Identifier: MIT
"""The shared table of bad inputs (tests/data/bad_inputs.json) through the
Python package: each case's matrix as a DataFrame, its options as
`cluster` arguments (or `heatmap` ones, drawn off screen, when the case
sets the colour scale: vmin, vmax, center, colormap as cmap, scale as
z_score); a refusal is an exception whose message holds the case's words,
unless the table records a difference for Python."""
import json
import math
import os
import unittest

import numpy as np
import pandas as pd

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402

import heatclust  # noqa: E402

NUMBERS = ("row_cut", "col_cut", "vmin", "vmax", "center", "label_size")
DRAWING = ("vmin", "vmax", "center", "colormap", "branch_colors", "legend", "col_label_angle",
           "label_size")

TABLE = os.path.join(os.path.dirname(__file__), "..", "data", "bad_inputs.json")


def value(v):
    if v is None:
        return math.nan
    if isinstance(v, str):
        return float(v)  # "inf", "-inf"
    return float(v)


def frame(matrix):
    values = np.array([[value(v) for v in row] for row in matrix], dtype=float)
    return pd.DataFrame(values, index=[f"r{i + 1}" for i in range(values.shape[0])],
                        columns=[f"c{j + 1}" for j in range(values.shape[1])])


class BadInputs(unittest.TestCase):
    def test_every_case_gets_its_verdict(self):
        with open(TABLE) as f:
            cases = json.load(f)["cases"]
        for case in cases:
            with self.subTest(case["name"]):
                difference = case.get("differences", {}).get("python")
                verdict = difference["verdict"] if difference else case["verdict"]
                words = (difference or case).get("reason", [])
                call = self.call(case)
                if verdict == "accepted":
                    call()
                    continue
                with self.assertRaises(Exception) as raised:
                    call()
                for word in words:
                    self.assertIn(word.lower(), str(raised.exception).lower())

    @staticmethod
    def call(case):
        options = {k: float(v) if k in NUMBERS else v for k, v in case["options"].items()}
        data = frame(case["matrix"])
        if not any(k in DRAWING for k in options):
            return lambda: heatclust.cluster(data, **options)
        if "colormap" in options:
            options["cmap"] = options.pop("colormap")
        if "col_label_angle" in options:
            options["col_label_rotation"] = options.pop("col_label_angle")
        if "scale" in options:
            options["z_score"] = {"row": 0, "column": 1}.get(options.pop("scale"), "bad")

        def draw():
            plt.close(heatclust.heatmap(data, **options).figure)
        return draw


if __name__ == "__main__":
    unittest.main()
