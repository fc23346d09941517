#!/usr/bin/env python3
"""The two halves of scripts/reach.sh that need more than the shell.

  reach.py runs BUILD EXE            the whole-program tests of BUILD's ctest: those whose command
                                     starts the program EXE, as one ctest -R pattern
  reach.py report BUILD LIST OUT     reads the gcov counters of the game's objects in BUILD, writes the
                                     functions of game/, ui/ and screens/ that never ran to OUT, and
                                     checks them against LIST (tests/reach/unreached.txt)

A function is named by its source file (from the repository root) and its demangled name; a function
defined in a header counts as reached when any object that holds it ran it. The list groups functions
under "## reason" lines; "#" lines are comments. report exits with 1 when an unreached function is not
on the list, and only warns about listed functions that ran or that no longer exist.
"""
import concurrent.futures
import json
import os
import subprocess
import sys
import tempfile

ROOTS = ("game/", "ui/", "screens/")
# The objects of the game library and of the program's entry point.
OBJECT_DIRS = ("CMakeFiles/game.dir", "CMakeFiles/gablestone5.dir")


def whole_program_runs(build, exe):
    out = subprocess.run(["ctest", "--test-dir", build, "--show-only=json-v1"], check=True,
                         capture_output=True, text=True).stdout
    names = []
    for test in json.loads(out)["tests"]:
        command = test.get("command") or []
        if any(exe in part for part in command):
            names.append(test["name"])
    if not names:
        sys.exit("reach.py: no test of %s starts %s" % (build, exe))
    # ctest's own regular expressions: a dot is spelled as a class; the names hold nothing else special.
    return "^(" + "|".join(n.replace(".", "[.]") for n in sorted(names)) + ")$"


def gcov_batch(files):
    # gcov writes its notes ("assuming not executed") to stderr and the JSON of each object to
    # stdout; it runs in a scratch folder because it may still drop files where it runs.
    with tempfile.TemporaryDirectory() as scratch:
        res = subprocess.run(["gcov", "--json-format", "--stdout"] + files, cwd=scratch,
                             capture_output=True, text=True)
    if res.returncode != 0:
        sys.exit("reach.py: gcov failed: " + res.stderr[-2000:])
    decoder = json.JSONDecoder()
    text, at, docs = res.stdout, 0, []
    while True:
        while at < len(text) and text[at].isspace():
            at += 1
        if at >= len(text):
            return docs
        doc, at = decoder.raw_decode(text, at)
        docs.append(doc)


def read_counters(build, root):
    notes = []
    for sub in OBJECT_DIRS:
        for folder, _, files in os.walk(os.path.join(build, sub)):
            notes += [os.path.abspath(os.path.join(folder, f)) for f in files if f.endswith(".gcno")]
    if not notes:
        sys.exit("reach.py: %s holds no gcov notes: was it built with FEN_COVERAGE=ON?" % build)
    batches = [notes[i:i + 20] for i in range(0, len(notes), 20)]
    reached = {}  # (file, function) -> ran
    with concurrent.futures.ThreadPoolExecutor(os.cpu_count() or 4) as pool:
        for docs in pool.map(gcov_batch, batches):
            for doc in docs:
                cwd = doc.get("current_working_directory", "")
                for f in doc["files"]:
                    path = os.path.relpath(os.path.normpath(os.path.join(cwd, f["file"])), root)
                    if not path.startswith(ROOTS):
                        continue
                    for fn in f["functions"]:
                        key = (path, fn["demangled_name"])
                        reached[key] = reached.get(key, False) or fn["execution_count"] > 0
    return reached


def read_list(path):
    listed = {}  # (file, function) -> reason
    reason = None
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            line = line.rstrip("\n")
            if line.startswith("## "):
                reason = line[3:].strip()
            elif not line.strip() or line.startswith("#"):
                continue
            else:
                file, sep, function = line.partition("  ")
                if not sep or not reason:
                    sys.exit("%s:%d: expected \"FILE  FUNCTION\" under a \"## reason\" line" % (path, number))
                listed[(file.strip(), function.strip())] = reason
    return listed


def report(build, list_path, out_path):
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    reached = read_counters(build, root)
    listed = read_list(list_path)
    unreached = sorted(k for k, ran in reached.items() if not ran)
    with open(out_path, "w", encoding="utf-8") as f:
        for file, function in unreached:
            f.write("%s  %s\n" % (file, function))
    total = len(reached)
    ran = total - len(unreached)
    print("reach: %d of %d functions of game/, ui/ and screens/ ran (%.1f %%); %d unreached, %d of them listed"
          % (ran, total, 100.0 * ran / total, len(unreached), sum(1 for k in unreached if k in listed)))
    for key in sorted(listed):
        if key not in reached:
            print("reach: warning: listed but no longer built: %s  %s" % key)
        elif reached[key]:
            print("reach: note: listed but reached now, take it off the list: %s  %s" % key)
    missing = [k for k in unreached if k not in listed]
    for key in missing:
        print("reach: not reached by any whole-program run: %s  %s" % key)
    if missing:
        print("reach: %d unreached functions are not in %s: reach them with a whole-program run, or list each "
              "under the reason no player can reach it" % (len(missing), list_path))
        return 1
    return 0


def main(argv):
    if len(argv) == 4 and argv[1] == "runs":
        print(whole_program_runs(argv[2], argv[3]))
        return 0
    if len(argv) == 5 and argv[1] == "report":
        return report(argv[2], argv[3], argv[4])
    sys.exit(__doc__)


if __name__ == "__main__":
    sys.exit(main(sys.argv))
