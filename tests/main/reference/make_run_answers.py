#!/usr/bin/env python3
"""Answer files of whole runs: the dialog paths of make_transcripts.py, each
driven to the end of a reconstruction on the run fixtures (tests/main/
fixtures), with a small iteration count and the outputs each run asks for.

A run follows its path question by question (the same functions build both);
only the answers listed for the run differ. An entry maps the text of a
question (before its "$") to the answers given there: the first answers that
question, the others the questions its answer opens, in order. The period
prompts take the run's rotation (or forecast day), and the body questions are
those of the run's year.

Writes run_<name>.answers. Run: python3 make_run_answers.py  (in this folder).
"""
import make_transcripts as mt

ITERATIONS = {"Number of iterations?": ["1"]}
# Rotation 2100 lies in 2010 (the fixtures' year); the Cambridge maps of the
# fixtures cover rotation 1884 (1994).
RUN_YEAR = {"rotation": 2010}

# Every product (the path asks for 3D files with holes itself): error files,
# mostly filled files, high resolution and its base at the first level (up to
# 0.1 AU), completely filled files, the series at Earth and Mars from the maps
# with holes and the filled series at Earth and Venus; magnetic maps with
# their 3D files and series (map words wso_rr and wso_tc: CSSS and tangential
# closed factors, no adjustment); three days per step.
EVERY_PRODUCT = {
    "Output three D error files?": ["YES"],
    "Output 3D mostly filled files?": ["YES", "", ""],
    "Output 3D high resolution files?": ["YES", "", "0.1", "", ""],
    "Output completely filled 3D files?": ["YES"],
    "Output a 3D high resolution base?": ["YES", "", "0.1", "", ""],
    "Number of days to combine for velocity?": ["3"],
    "Number of days to combine for g-level?": ["3"],
    "Output an Earth parameter file?": ["YES"],
    "Output a Mars parameter file?": ["YES"],
    "Output a Venus parameter filled file?": ["YES"],
    "Do you want to make magnetic source surface maps?": ["YES", "YES", "YES", "", "", "NO"],
}


class RunPath(mt.Path):
    """A path whose answers come from the run's table where it has one."""
    table = {}
    name_prefix = "run_"

    def _given(self, q):
        return self.table.get(q.split("$", 1)[0].rstrip())

    def _replace_last(self, q, count):
        given = self._given(q)
        if given is None:
            return
        del self.answers[len(self.answers) - count:]
        self.answers.extend(given)

    def yn(self, q, default, answer=""):
        super().yn(q, default, answer)
        self._replace_last(q, 1)

    def what(self, q, default_entry, answer=""):
        super().what(q, default_entry, answer)
        self._replace_last(q, 1)

    def num(self, q, default, answer="", shown=None):
        before = len(self.answers)
        super().num(q, default, answer, shown)
        self._replace_last(q, len(self.answers) - before)

    def write(self):
        answers = [self.table.get("MJD", a) if a == "60000.25" else a for a in self.answers]
        with open(self.name_prefix + self.name + ".answers", "w") as f:
            f.write("".join(a + "\n" for a in answers))


def rotation_prompt(p, rotation_answer, default=2056.0):
    p.answers.append(p.table.get("rotation", rotation_answer))


mt.Path = RunPath
mt.rotation_prompt = rotation_prompt
mt.centre_year = lambda rotation: RUN_YEAR["rotation"]


def run(make, name, table, year=2010, **kw):
    RunPath.table = dict(ITERATIONS, **table)
    RUN_YEAR["rotation"] = year
    RunPath.name_prefix = "run_" + name + "_" if name else "run_"
    make(**kw)


if __name__ == "__main__":
    run(mt.nagoya_both, "", {"rotation": "2100"})
    run(mt.ooty_wind, "", {"rotation": "2100"})
    run(mt.general_nagoya, "", {"rotation": "2100"})
    run(mt.cambridge, "", {"rotation": "1884"}, year=1994)
    # Forecast for 2010 September 1, 06:00 UT, inside the fixtures' data.
    run(mt.forecast, "", {"MJD": "55440.25"})
    run(mt.nagoya_both, "every", dict(EVERY_PRODUCT, rotation="2100", **{"# Rotations averaged": ["1"]}))
    # Every source outside the elongation limits: no source of either kind.
    run(mt.nagoya_both, "no_sources",
        {"rotation": "2100", "Minimum elongation for V-data??": ["170"], "Minimum elongation for G-data?": ["170"]})
    # Too few sources of both kinds.
    run(mt.nagoya_both, "too_few",
        {"rotation": "2100", "Minimum # of velocity lines of sight to use in the reconstruction?": ["1000"],
         "Minimum # of density lines of sight to use in the reconstruction?": ["1000"]})
    # Too few velocity sources: the g-level reconstruction alone.
    run(mt.nagoya_both, "velocity_off",
        {"rotation": "2100", "Minimum # of velocity lines of sight to use in the reconstruction?": ["1000"]})
