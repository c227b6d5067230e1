# Shell side of bench/figures.mjs: record_figure BENCH FIGURE VALUE UNIT GOAL appends one figure for the table
# of `scripts/bench all`; without TARVEL_BENCH_FIGURES it does nothing.
record_figure() {
    [ -n "${TARVEL_BENCH_FIGURES:-}" ] || return 0
    node -e 'const [bench, figure, value, unit, goal] = process.argv.slice(1);
        require("node:fs").appendFileSync(process.env.TARVEL_BENCH_FIGURES,
            JSON.stringify({ bench, figure, value: Number(value), unit, goal: Number(goal) }) + "\n");' \
        "$1" "$2" "$3" "$4" "$5"
}
