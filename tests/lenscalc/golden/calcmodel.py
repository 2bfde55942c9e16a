#!/usr/bin/env python3
"""A second, separate model of one eye's surfacing calculation, written from
the rules of the calculation (not from the C++ engine), for jobs without
per-lens settings. It prints the figures and the calculation log that the
engine's golden tests expect, as a C++ header.

Usage (from the checkout): python3 tests/lenscalc/golden/calcmodel.py > tests/lenscalc/calcgolden.h
"""
from modelcalc import Job, calculate


JOBS = [
    ("single vision plus, box", Job(sph=400, farpd=3200, nearpd=3200, ht=0, A=5000, B=3000,
                                    ED=5200, DBL=1800)),
    ("single vision minus, cylinder, left eye", Job(eye=1, sph=-375, cyl=-125, axis=30,
                                                    farpd=3100, nearpd=3100, ht=200, htdir="1",
                                                    index=1600, frame="Metal", A=5200,
                                                    B=3600, ED=5500, DBL=1900)),
    ("bifocal", Job(sph=150, add=200, form="2", farpd=3200, nearpd=3000, ht=300, htdir="2",
                    A=5400, B=3800, ED=5800, DBL=1800)),
    ("progressive", Job(sph=100, cyl=-50, axis=90, add=200, form="4", farpd=3150,
                        nearpd=2950, ht=400, htdir="1", A=5200, B=3400, ED=5600, DBL=1700)),
    ("prism", Job(sph=200, farpd=3200, nearpd=3200, A=5000, B=3200, ED=5400, DBL=2000,
                  hprism=200, hpdir="IN", vprism=100, vpdir="UP")),
    ("rimless", Job(sph=-200, farpd=3300, nearpd=3300, frame="Rimless", A=5000, B=3000,
                    ED=5200, DBL=1800)),
    ("traced round, plus, asked front", Job(sph=250, cyl=100, axis=45, farpd=3200,
                                            nearpd=3200, circle=2600, traced=True,
                                            A=5200, B=5200, DBL=1800, reqfront=700)),
]


def cstr(s):
    return '"' + s.replace("\\", "\\\\").replace('"', '\\"').replace("\t", "\\t") + '"'


def main():
    out = []
    out.append("// Expected figures and calculation logs of the golden calculation jobs.")
    out.append("// Made by tests/lenscalc/golden/calcmodel.py, a separate model of the")
    out.append("// calculation; do not edit by hand.")
    out.append("#pragma once")
    out.append("")
    out.append("#include <cstdint>")
    out.append("#include <map>")
    out.append("#include <string>")
    out.append("#include <vector>")
    out.append("")
    out.append("namespace brevanth::test {")
    out.append("")
    out.append("// The job as a caller fills the engine's record.")
    out.append("struct GoldenInput {")
    out.append("  int32_t eye, sph, cyl, axis, add, farpd, nearpd, ht;")
    out.append("  char htdir, form;")
    out.append("  int32_t index;")
    out.append("  const char* frame;")
    out.append("  int32_t A, B, ED, DBL, circle;")
    out.append("  bool traced;")
    out.append("  int32_t prism, prismbase, hprism, vprism;")
    out.append("  const char* hpdir;")
    out.append("  const char* vpdir;")
    out.append("  int32_t reqfront, reqcent, reqedge, allowance;")
    out.append("};")
    out.append("")
    out.append("struct GoldenJob {")
    out.append("  const char* name;")
    out.append("  GoldenInput input;")
    out.append("  std::map<std::string, double> figures;")
    out.append("  std::vector<std::string> log;")
    out.append("};")
    out.append("")
    out.append("inline const std::vector<GoldenJob>& goldenjobs() {")
    out.append("  static const std::vector<GoldenJob> jobs = {")
    for name, job in JOBS:
        r, log = calculate(job)
        out.append("      {" + cstr(name) + ",")
        j = job
        out.append("       {%d, %d, %d, %d, %d, %d, %d, %d, '%s', '%s', %d, %s, %d, %d, %d, %d, %d, %s, "
                   "%d, %d, %d, %d, %s, %s, %d, %d, %d, %d}," % (
                       j.eye, j.sph, j.cyl, j.axis, j.add, j.farpd, j.nearpd, j.ht, j.htdir, j.form,
                       j.index, cstr(j.frame), j.A, j.B, j.ED, j.DBL, j.circle,
                       "true" if j.traced else "false", j.prism, j.prismbase, j.hprism, j.vprism,
                       cstr(j.hpdir), cstr(j.vpdir), j.reqfront, j.reqcent, j.reqedge, j.allowance))
        out.append("       {" + ", ".join("{%s, %r}" % (cstr(k), float(v) if isinstance(v, float) else v)
                                          for k, v in sorted(r.items())) + "},")
        out.append("       {")
        for line in log:
            out.append("           " + cstr(line) + ",")
        out.append("       }},")
    out.append("  };")
    out.append("  return jobs;")
    out.append("}")
    out.append("")
    out.append("}  // namespace brevanth::test")
    print("\n".join(out))


if __name__ == "__main__":
    main()
