"""Writes the benchmark decks: bench/net5.deck .. bench/net20.deck and bench/full.deck (25 nodes).

Each network is a chain of three zones, liquid (400 Btu/lbm, 10 Btu/s into every internal node),
two-phase (800 Btu/lbm, quality about 0.4) and superheated steam (1300 Btu/lbm), joined by boundary
nodes held at 1000, 995, 990 and 985 psia. Every link stays inside one zone, so no zone's fluid
reaches another's internal nodes and each node keeps its regime for the whole run; the flows
settle to a steady state within a few hundred seconds. A network of N nodes has 12 N / 5 links,
taken by growing node distance (at most 6) inside each zone; the 5-node network, too small for
distinct pairs, repeats its links.

Run: python3 bench/make_decks.py (from the repository root).
"""
import os

ZONES = [(400.0, 10.0), (800.0, 0.0), (1300.0, 0.0)]  # enthalpy, heat of each internal node


def layout(n):
    """Boundary nodes (inlet of each zone, then the last outlet) and the internal nodes of each zone."""
    if n == 5:
        return [1, 3, 5, 5], [[2], [4], []]
    inner = n - 4
    sizes = [inner // 3 + (1 if k < inner % 3 else 0) for k in range(3)]
    bounds, zones, i = [1], [], 2
    for size in sizes:
        zones.append(list(range(i, i + size)))
        i += size
        bounds.append(i)
        i += 1
    return bounds, zones


def link_pairs(groups, held, count):
    pairs = []
    while len(pairs) < count:
        for d in range(1, 7):
            for g in groups:
                for a in range(len(g) - d):
                    i, j = g[a], g[a + d]
                    if i in held and j in held:
                        continue
                    if len(pairs) < count:
                        pairs.append((i, j))
    return pairs


def deck(n):
    bounds, zones = layout(n)
    held = sorted(set(bounds))
    groups = [[bounds[k]] + z + ([bounds[k + 1]] if bounds[k + 1] != bounds[k] else [])
              for k, z in enumerate(zones)]
    pressure, enthalpy, heat = {}, {}, {}
    # Later zones first: a boundary node between two zones takes the fluid of the zone it feeds.
    for k, g in reversed(list(enumerate(groups))):
        p_in, p_out = 1000.0 - 5.0 * k, 995.0 - 5.0 * k
        for a, i in enumerate(g):
            if i in pressure:
                continue
            f = a / (len(g) - 1) if len(g) > 1 else 0.0
            pressure[i] = p_in + (p_out - p_in) * f
            enthalpy[i] = ZONES[k][0]
            heat[i] = 0.0 if i in held else ZONES[k][1]
    links = 12 * n // 5
    lines = ["0", f"bench network: {n} nodes, {links} links; liquid, two-phase and steam zones",
             "0 0", f"{n} {links}", "0.01", f"{len(held)}"]
    lines += [f"{i} 1" for i in held]
    for l, (i, j) in enumerate(link_pairs(groups, held, links), 1):
        lines.append(f"{l} {i} {j} 1.0 2.0 0.1 0.0 20.0")
    for i in range(1, n + 1):
        lines.append(f"{i} 1.0 10.0 {pressure[i]:.2f} {enthalpy[i]:.1f} 0.0 {heat[i]}")
    return "\n".join(lines) + "\n"


if __name__ == "__main__":
    here = os.path.dirname(os.path.abspath(__file__))
    for n in (5, 10, 15, 20, 25):
        name = "full.deck" if n == 25 else f"net{n}.deck"
        with open(os.path.join(here, name), "w") as f:
            f.write(deck(n))
