/*
 * Searches, size by size, for the input and parameter values that make a target's score highest.
 * It can count and enumerate three input families: permutations, "repeats" (n values in [0, n)
 * holding every value up to their greatest) and 0/1 sequences, with counts saturating at the
 * 64-bit maximum. search_size runs its methods in order: the given start shapes, then exhaustive
 * enumeration when inputs times parameter values fit the budget, which returns at once as exact.
 * After that come the comparison adversaries, run through target.decide, then hill climbing with
 * restarts built from mutate and climb under step and work budgets. One splitmix64 seeded per call
 * draws every random choice, so a seed repeats a search. The detail helpers validate a search's
 * setup, collect weighted count cells from a registry, and fill bounds, ratios and growth laws
 * into results.
 */
#include <counters/worst_case.hpp>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>

namespace counters {

namespace {

// The saturation ceiling for counts. A range whose high minus low equals it spans all 2^64 values,
// and that count does not fit.
constexpr std::uint64_t most = std::numeric_limits<std::uint64_t>::max();

std::uint64_t saturating_multiply(std::uint64_t a, std::uint64_t b) noexcept {
  // a·b overflows exactly when b > most / a, for a nonzero. With a = b = 2^32, most / a = 2^32 − 1
  // < b, so the result is most.
  if (a != 0 && b > most / a) return most;
  return a * b;
}

std::uint64_t saturating_add(std::uint64_t a, std::uint64_t b) noexcept {
  // a + b overflows exactly when b exceeds most − a.
  return b > most - a ? most : a + b;
}

// Every sequence of n values in [0, n) that holds each value from 0 to its
// greatest, in lexicographic order: position by position, every value that
// still leaves room for the values missing below the greatest.
class repeats_walk {
 public:
  // visit is held by reference, so the walk must not outlive the caller's function. seen_ counts
  // how often each value is placed so far.
  repeats_walk(std::size_t n, std::function<void(std::vector<std::uint64_t> const&)> const& visit)
      : n_(n), visit_(visit), values_(n), seen_(n + 1, 0) {}

  void run() { place(0, 0, 0); }

 private:
  // Positions before at are placed; values 0 .. top - 1 may be used, of
  // which missing are not yet.
  void place(std::size_t at, std::size_t top, std::size_t missing) {
    // Each step keeps missing ≤ the positions left, and at the last position none are left, so a
    // finished sequence holds every value below top.
    if (at == n_) {
      visit_(values_);
      return;
    }
    std::size_t const left = n_ - at - 1;  // positions after this one
    // Values are tried in ascending order, which gives lexicographic output. For n = 3 the first
    // position may take 0, 1 or 2: value 2 leaves two values missing with two positions left.
    for (std::size_t v = 0; v < n_; ++v) {
      // Values up to v are then in play: those between top and v are
      // missing, and v itself is present.
      std::size_t const new_top = std::max(top, v + 1);
      std::size_t new_missing = missing + (new_top - top);
      bool const fills = seen_[v] == 0;
      if (fills) --new_missing;
      if (new_missing > left) {
        // For v ≥ top, v is unseen, so each larger v adds one more missing value. For v < top a
        // later value may still fit. Example, n = 3 after [2]: top 3, missing 2, one position
        // left; 0 and 1 fit, and 2 (already seen) is skipped by continue.
        if (v >= top) break;  // larger values only leave more missing
        continue;
      }
      values_[at] = v;
      // The count is raised for the recursion and lowered afterwards, so the next value tried sees
      // the state as it was.
      ++seen_[v];
      place(at + 1, new_top, new_missing);
      --seen_[v];
    }
  }

  std::size_t n_;
  std::function<void(std::vector<std::uint64_t> const&)> const& visit_;
  std::vector<std::uint64_t> values_;
  std::vector<std::size_t> seen_;
};

std::uint64_t parameter_values(std::vector<parameter_range> const& ranges) noexcept {
  std::uint64_t count = 1;
  for (parameter_range const& r : ranges)
    count = saturating_multiply(count, r.high - r.low == most ? most : r.high - r.low + 1);
  return count;
}

// A few values of each parameter (its ends and middle), every combination:
// what the adversaries run with.
std::vector<std::vector<std::uint64_t>> parameter_choices(
    std::vector<parameter_range> const& ranges) {
  // One empty combination to start, so with no parameters there is exactly one (empty) choice.
  std::vector<std::vector<std::uint64_t>> choices{{}};
  for (parameter_range const& r : ranges) {
    // The set drops duplicates: low == high gives one value, and [0, 1] gives {0, 1}. The middle
    // is computed from the difference to avoid overflow.
    std::set<std::uint64_t> const values{r.low, r.low + (r.high - r.low) / 2, r.high};
    std::vector<std::vector<std::uint64_t>> next;
    for (auto const& choice : choices)
      for (std::uint64_t const v : values) {
        next.push_back(choice);
        next.back().push_back(v);
      }
    choices = std::move(next);
    // The list is cut to its first 27 combinations after each parameter, keeping the earlier ones
    // in loop order.
    if (choices.size() > 27) choices.resize(27);
  }
  return choices;
}

bool uses(std::vector<search_method> const& methods, search_method m) {
  return std::find(methods.begin(), methods.end(), m) != methods.end();
}

std::size_t below(splitmix64& random, std::size_t bound) {
  return static_cast<std::size_t>(random.below(bound));
}

// Where a climb that starts from a candidate found as label is said to
// come from.
std::string climbed_from(std::string const& label) {
  static std::string const prefix = "climbing from ";
  // A label that already starts with the prefix is kept, so a restart from a climbed result does
  // not read "climbing from climbing from …".
  if (label.compare(0, prefix.size(), prefix) == 0) return label;
  return prefix + label;
}

}  // namespace

char const* to_string(input_family f) noexcept {
  switch (f) {
    case input_family::permutations:
      return "permutations";
    case input_family::repeats:
      return "repeats";
    case input_family::binary:
      return "0/1";
  }
  return "unknown";
}

std::uint64_t input_count(input_family f, std::size_t n) noexcept {
  switch (f) {
    case input_family::permutations: {
      std::uint64_t count = 1;
      // n! saturates: 20! fits in 64 bits, 21! does not.
      for (std::size_t i = 2; i <= n; ++i) count = saturating_multiply(count, i);
      return count;
    }
    case input_family::binary:
      // A shift by 64 or more is undefined, so those counts saturate.
      return n >= 64 ? most : std::uint64_t{1} << n;
    case input_family::repeats: {
      // The ordered set partitions (Fubini numbers): a(m) = sum over k of
      // C(m, k) a(m - k).
      std::vector<std::uint64_t> a{1};
      for (std::size_t m = 1; m <= n; ++m) {
        std::uint64_t sum = 0;
        std::uint64_t choose = 1;  // C(m, k)
        for (std::size_t k = 1; k <= m; ++k) {
          // C(m, k) = C(m, k - 1) (m - k + 1) / k, exact while it fits.
          if (choose == most || saturating_multiply(choose, m - k + 1) == most)
            choose = most;
          else
            choose = choose * (m - k + 1) / k;
          sum = saturating_add(sum, saturating_multiply(choose, a[m - k]));
        }
        a.push_back(sum);
        // A saturated term makes this and every later count at least most, so the walk stops.
        if (sum == most) return most;
      }
      return a[n];
    }
  }
  // Reached only for a value outside the enumeration, which then counts as too many to enumerate.
  return most;
}

void for_each_input(input_family f, std::size_t n,
                    std::function<void(std::vector<std::uint64_t> const&)> const& visit) {
  // Beyond 63 values the binary shift would be undefined, and the counts are far beyond
  // enumeration anyway.
  if (n >= 64)
    throw std::invalid_argument("for_each_input: every input of " + std::to_string(n) +
                                " values is too many to run");
  switch (f) {
    case input_family::permutations: {
      std::vector<std::uint64_t> values(n);
      std::iota(values.begin(), values.end(), std::uint64_t{0});
      // do-while visits the sorted first permutation (and the single empty one at n = 0) before
      // advancing; next_permutation returns false after the descending last one.
      do visit(values);
      while (std::next_permutation(values.begin(), values.end()));
      return;
    }
    case input_family::binary: {
      std::vector<std::uint64_t> values(n);
      for (std::uint64_t bits = 0; bits < (std::uint64_t{1} << n); ++bits) {
        // The first value is the highest bit: the inputs come in
        // lexicographic order.
        for (std::size_t i = 0; i < n; ++i) values[i] = (bits >> (n - 1 - i)) & 1u;
        visit(values);
      }
      return;
    }
    case input_family::repeats:
      // The temporary walk lives only in this statement, while visit is still alive.
      repeats_walk(n, visit).run();
      return;
  }
  throw std::invalid_argument("for_each_input: no such family of inputs");
}

parameters::parameters(std::vector<std::string> names, std::vector<std::uint64_t> values)
    : names_(std::move(names)), values_(std::move(values)) {
  if (names_.size() != values_.size())
    throw std::invalid_argument("parameters: " + std::to_string(names_.size()) + " names and " +
                                std::to_string(values_.size()) + " values");
}

std::uint64_t parameters::operator[](std::string_view name) const {
  // A linear search in which the first equal name wins. On a miss the message lists the known
  // names, e.g. "a", "b".
  for (std::size_t i = 0; i < names_.size(); ++i)
    if (names_[i] == name) return values_[i];
  std::string known;
  for (auto const& n : names_) known += (known.empty() ? "\"" : ", \"") + n + "\"";
  throw std::out_of_range(
      "parameters: there is no parameter \"" + std::string(name) + "\"" +
      (known.empty() ? std::string("; there are none") : "; the parameters are " + known));
}

std::uint64_t parameters::at(std::size_t i) const {
  if (i >= values_.size())
    throw std::out_of_range("parameters::at: parameter " + std::to_string(i) + " of " +
                            std::to_string(values_.size()));
  return values_[i];
}

void parameters::assign(std::vector<std::uint64_t> const& values) {
  if (values.size() != names_.size())
    throw std::invalid_argument("parameters::assign: " + std::to_string(values.size()) +
                                " values for " + std::to_string(names_.size()) + " parameters");
  // The names stay, and only the values are replaced, one for one.
  values_.assign(values.begin(), values.end());
}

search_target::~search_target() = default;

bool search_target::decide(comparison_adversary&, std::vector<std::uint64_t> const&) {
  // A target that does not override this declines every adversary; search_size then skips both
  // adversary methods.
  return false;
}

char const* to_string(search_method m) noexcept {
  switch (m) {
    case search_method::shapes:
      return "shape";
    case search_method::exhaustive:
      return "exhaustive";
    case search_method::lazy_adversary:
      return "lazy adversary";
    case search_method::quicksort_killer:
      return "quicksort killer";
    case search_method::climbing:
      return "climbing";
  }
  return "unknown";
}

std::vector<search_method> all_search_methods() {
  // The same order in which search_size runs the methods.
  return {search_method::shapes, search_method::exhaustive, search_method::lazy_adversary,
          search_method::quicksort_killer, search_method::climbing};
}

std::vector<std::uint64_t> random_input(search_space const& space, std::size_t n,
                                        splitmix64& random) {
  // A space's own generator overrides its family.
  if (space.generate) return space.generate(n, random);
  std::vector<std::uint64_t> values(n);
  switch (space.family) {
    case input_family::permutations:
      std::iota(values.begin(), values.end(), std::uint64_t{0});
      // A Fisher–Yates shuffle of 0 … n−1: each position from the end swaps with a uniform index
      // at or below it.
      for (std::size_t i = n; i > 1; --i) std::swap(values[i - 1], values[below(random, i)]);
      break;
    case input_family::repeats:
      // Each value is drawn independently in [0, n).
      for (auto& v : values) v = random.below(n);
      break;
    case input_family::binary:
      for (auto& v : values) v = random.below(2);
      break;
  }
  return values;
}

search_candidate random_candidate(search_space const& space, std::size_t n, splitmix64& random) {
  search_candidate c;
  c.input = random_input(space, n, random);
  for (parameter_range const& r : space.parameters)
    c.parameters.push_back(r.high - r.low == most ? r.low + random()
                                                  : r.low + random.below(r.high - r.low + 1));
  return c;
}

void mutate(search_space const& space, search_candidate& candidate, splitmix64& random) {
  // A parameter now and then, where one can change.
  std::vector<std::size_t> free;
  // Only parameters whose range holds more than one value can be changed.
  for (std::size_t p = 0; p < space.parameters.size() && p < candidate.parameters.size(); ++p)
    if (space.parameters[p].high > space.parameters[p].low) free.push_back(p);
  std::vector<std::uint64_t>& v = candidate.input;
  // A single permutation has only [0], so it cannot change without a custom mutate.
  bool const input_can_change = space.mutate || v.size() >= 2 ||
                                (v.size() == 1 && space.family != input_family::permutations);
  // A parameter changes one time in four, or always when the input cannot change.
  if (!free.empty() && (!input_can_change || random.below(4) == 0)) {
    std::size_t const p = free[below(random, free.size())];
    parameter_range const r = space.parameters[p];
    std::uint64_t& value = candidate.parameters[p];
    if (random.below(2) == 0) {
      // A step of one: at low it always goes up, at high always down, in between either way at
      // random. The other branch draws a fresh uniform value.
      if (value < r.high && (value == r.low || random.below(2) == 0))
        ++value;
      else if (value > r.low)
        --value;
    } else {
      value = r.high - r.low == most ? r.low + random() : r.low + random.below(r.high - r.low + 1);
    }
    return;
  }
  if (space.mutate) {
    space.mutate(v, random);
    return;
  }
  std::size_t const n = v.size();
  if (n == 0) return;
  if (n == 1) {
    // Binary flips the one bit. A one-value sequence from the built-in families holds only 0, so
    // it is set to 0.
    v[0] = space.family == input_family::binary ? 1 - (v[0] & 1u) : 0;
    return;
  }
  std::size_t const i = below(random, n);
  std::size_t j = below(random, n - 1);
  // Two distinct indices: j is drawn from n−1 and shifted past i. With n = 5, i = 2 and a draw of
  // 2, j is 3.
  if (j >= i) ++j;
  std::size_t const lo = std::min(i, j);
  auto const at = [&v](std::size_t k) { return v.begin() + static_cast<std::ptrdiff_t>(k); };
  // Changes of order, which every family allows; then changes of value.
  std::size_t const orders = 10;
  std::size_t const values = space.family == input_family::permutations ? 0 : 4;
  // Permutations draw from [0, 10) and so keep their values. Other families draw from [0, 14): 10
  // to 13 change values, by flipping a bit for binary, by copying another value (10–11) or by a
  // fresh value (12–13).
  std::size_t const pick = below(random, orders + values);
  if (pick < 4) {
    std::swap(v[i], v[j]);
  } else if (pick < 6) {
    std::swap(v[i], v[i + 1 < n ? i + 1 : i - 1]);
  } else if (pick < 8) {
    // Moves v[i] to position j, shifting the values between. [a,b,c,d] with i = 1, j = 3 gives
    // [a,c,d,b].
    if (i < j)
      std::rotate(at(i), at(i) + 1, at(j) + 1);
    else
      std::rotate(at(j), at(i), at(i) + 1);
  } else if (pick < 10) {
    // Reverses 2 to min(n,16)+1 values from lo, cut at n. With n = 10, lo = 7 and a draw of 5,
    // last = 10, so positions 7 to 9 are reversed.
    std::size_t const last = std::min(n, lo + 2 + below(random, std::min<std::size_t>(n, 16)));
    std::reverse(at(lo), at(last));
  } else if (space.family == input_family::binary) {
    v[i] = 1 - (v[i] & 1u);
  } else if (pick < 12) {
    v[i] = v[j];  // a repeat
  } else {
    v[i] = random.below(n);
  }
}

// Hill climbing that accepts equal or better trials, so it can drift across plateaus; the best is
// kept apart. It stops after steps trials, or after patience trials without a strictly better
// best; equal moves do not reset patience.
climb_result climb(search_target& target, search_space const& space, search_candidate start,
                   double start_score, std::uint64_t steps, std::uint64_t patience,
                   splitmix64& random) {
  climb_result r;
  r.best = start;
  r.score = start_score;
  search_candidate current = std::move(start);
  double current_score = start_score;
  search_candidate trial;
  std::uint64_t since_best = 0;
  while (r.steps < steps && since_best < patience) {
    trial = current;
    mutate(space, trial, random);
    double const s = target.score(trial);
    ++r.steps;
    ++since_best;
    if (s >= current_score) {
      std::swap(current, trial);
      current_score = s;
      if (s > r.score) {
        r.best = current;
        r.score = s;
        since_best = 0;
      }
    }
  }
  return r;
}

size_search search_size(search_target& target, search_space const& space, std::size_t n,
                        std::vector<search_start> const& starts,
                        std::vector<search_method> const& methods, search_budget const& budget,
                        std::uint64_t seed) {
  size_search out;
  bool any = false;  // whether out holds a candidate yet
  // Only a strictly higher score replaces the held worst, so ties keep the earlier find and its
  // label.
  auto const consider = [&](search_candidate const& c, double s, std::string const& how) {
    if (!any || s > out.score) {
      out.worst = c;
      out.score = s;
      out.method = how;
      any = true;
    }
  };
  if (uses(methods, search_method::shapes))
    for (search_start const& s : starts) consider(s.candidate, s.score, s.label);
  splitmix64 random(seed);

  // Exhaustive, where it fits: then nothing counts more in the family.
  if (uses(methods, search_method::exhaustive) && !space.generate && n < 64) {
    std::uint64_t const total =
        saturating_multiply(input_count(space.family, n), parameter_values(space.parameters));
    // E.g. permutations of 6 with one parameter in [0, 2]: 720 × 3 = 2160 evaluations.
    if (total <= budget.exhaustive) {
      search_candidate best;
      double best_score = -std::numeric_limits<double>::infinity();
      search_candidate c;
      for_each_input(space.family, n, [&](std::vector<std::uint64_t> const& input) {
        c.input = input;
        c.parameters.resize(space.parameters.size());
        for (std::size_t p = 0; p < space.parameters.size(); ++p)
          c.parameters[p] = space.parameters[p].low;
        while (true) {
          double const s = target.score(c);
          if (s > best_score) {
            best = c;
            best_score = s;
          }
          // The next parameter values, the last parameter fastest.
          std::size_t p = space.parameters.size();
          while (p > 0 && c.parameters[p - 1] == space.parameters[p - 1].high) {
            c.parameters[p - 1] = space.parameters[p - 1].low;
            --p;
          }
          if (p == 0) break;
          ++c.parameters[p - 1];
        }
      });
      out.evaluations += total;
      out.exact = true;
      // ≥ lets the exact result replace a start with an equal score, so the method reads
      // exhaustive. Nothing counts more in the family, so no later method runs.
      if (!any || best_score >= out.score) {
        out.worst = best;
        out.score = best_score;
        out.method = to_string(search_method::exhaustive);
      }
      return out;
    }
  }

  // The adversaries, each with a few values of the parameters.
  if (n >= 2) {
    bool decides = true;
    for (search_method const m : {search_method::lazy_adversary, search_method::quicksort_killer}) {
      if (!decides || !uses(methods, m)) continue;
      // The lazy adversary runs only up to its budgeted size.
      if (m == search_method::lazy_adversary && n > budget.lazy_adversary_up_to) continue;
      for (auto const& choice : parameter_choices(space.parameters)) {
        std::unique_ptr<comparison_adversary> adversary;
        if (m == search_method::lazy_adversary)
          adversary = std::make_unique<lazy_adversary>(n);
        else
          adversary = std::make_unique<quicksort_killer>(n);
        // Once the target declines or makes no comparison, decides stays false, and the quicksort
        // killer is skipped too.
        if (!target.decide(*adversary, choice) || adversary->comparisons() == 0) {
          decides = false;  // it does not compare through the adversary
          break;
        }
        search_start found{to_string(m), {adversary->values(), choice}, 0};
        found.score = target.score(found.candidate);
        ++out.evaluations;
        consider(found.candidate, found.score, found.label);
        out.adversaries.push_back(std::move(found));
      }
    }
  }

  // Climbing with restarts: from the worst seen, the adversaries' inputs,
  // the starts (worst first), then by turns from a random input and from
  // the worst seen shaken.
  bool const climbable = n >= 2 || !space.parameters.empty() || space.mutate ||
                         (n == 1 && space.family != input_family::permutations);
  if (uses(methods, search_method::climbing) && climbable) {
    std::vector<search_start> queue;
    // The queue holds the worst so far, then the adversaries' and starts' finds by falling score;
    // the stable sort keeps adversaries ahead of starts on ties.
    if (any) queue.push_back({out.method, out.worst, out.score});
    std::vector<search_start> others = out.adversaries;
    if (uses(methods, search_method::shapes))
      others.insert(others.end(), starts.begin(), starts.end());
    std::stable_sort(
        others.begin(), others.end(),
        [](search_start const& a, search_start const& b) { return a.score > b.score; });
    queue.insert(queue.end(), others.begin(), others.end());
    // The default patience is 2n + 64, e.g. 264 at n = 100.
    std::uint64_t const patience = budget.patience != 0 ? budget.patience : 2 * n + 64;
    std::uint64_t steps = 0;
    double work = 0;
    auto const spent = [&] {
      // Either budget ends the climbing. Work charges each evaluation at its start's score, at
      // least 1, so costly inputs use the budget faster.
      return steps >= budget.climbing || work >= static_cast<double>(budget.climbing_work);
    };
    for (std::size_t restart = 0; !spent(); ++restart) {
      search_start from;
      if (restart < queue.size()) {
        from = queue[restart];
      } else if ((restart - queue.size()) % 2 == 0 || !any) {
        from.label = "a random input";
        from.candidate = random_candidate(space, n, random);
        from.score = target.score(from.candidate);
        ++steps;
        work += std::max(from.score, 1.0);
      } else {
        from.label = out.method;
        from.candidate = out.worst;
        // 2 to 1 + max(n/8, 1) mutations; at n = 40 that is 2 to 6.
        std::size_t const shakes = 2 + below(random, std::max<std::size_t>(n / 8, 1));
        for (std::size_t k = 0; k < shakes; ++k) mutate(space, from.candidate, random);
        from.score = target.score(from.candidate);
        ++steps;
        work += std::max(from.score, 1.0);
      }
      consider(from.candidate, from.score, from.label);
      // Steps the work left can pay for, at what the start cost.
      double const cost = std::max(from.score, 1.0);
      double const affordable = (static_cast<double>(budget.climbing_work) - work) / cost;
      // Taking min(steps, climbing) keeps the subtraction from wrapping, the 1e18 cap keeps the
      // conversion in range, and at least one step is allowed. Patience is never 0, so each
      // restart adds a step and the loop ends. E.g. work budget 1000, used 400, cost 50 gives 12.
      std::uint64_t const allowed = std::min<std::uint64_t>(
          budget.climbing - std::min(steps, budget.climbing),
          affordable < 1 ? 1 : static_cast<std::uint64_t>(std::min(affordable, 1e18)));
      climb_result const r =
          climb(target, space, from.candidate, from.score, allowed, patience, random);
      steps += r.steps;
      work += static_cast<double>(r.steps) * cost;
      // Only a strictly better climb is recorded, labelled by where it started.
      if (r.score > out.score) consider(r.best, r.score, climbed_from(from.label));
    }
    // The steps include the evaluations of the random and shaken starts.
    out.evaluations += steps;
  }
  if (!any) {
    // No method ran: one random input stands for the size.
    search_candidate const c = random_candidate(space, n, random);
    consider(c, target.score(c), "a random input");
    ++out.evaluations;
  }
  return out;
}

worst_case_point const& worst_case_results::at(std::uint64_t n) const {
  for (worst_case_point const& p : points)
    if (p.size == n) return p;
  throw std::out_of_range("worst_case_results::at: n = " + std::to_string(n) + " was not searched");
}

std::vector<data_point> worst_case_results::series() const {
  std::vector<data_point> s;
  for (worst_case_point const& p : points) s.push_back({p.size, p.count});
  return s;
}

std::vector<std::pair<std::uint64_t, double>> worst_case_results::ratios() const {
  std::vector<std::pair<std::uint64_t, double>> r;
  for (worst_case_point const& p : points)
    if (std::isfinite(p.ratio)) r.emplace_back(p.size, p.ratio);
  return r;
}

bound_check check(worst_case_results const& results, bound const& b) {
  return check(results.work + " worst " + results.column, results.series(), b);
}

namespace detail {

std::vector<count_cell> cells_of(registry_entries const* registry, std::string const& row,
                                 std::vector<raw_count> const& weights, char const* operation) {
  std::vector<count_cell> cells;
  std::set<std::string> rows;
  if (registry != nullptr)
    for (auto const& [name, counts] : *registry) {
      rows.insert(name);
      if (row != total_label && name != row) continue;
      for (std::size_t k = 0; k < counts.size() && k < weights.size(); ++k)
        if (weights[k] != 0) cells.push_back({counts.data() + k, weights[k]});
    }
  // For the total row, any registered row is enough. The message lists the rows, e.g. the rows are
  // "Total", "a", "b".
  bool const found = row == total_label ? !rows.empty() : rows.count(row) != 0;
  if (!found) {
    std::string known;
    for (auto const& name : rows) known += (known.empty() ? "\"" : ", \"") + name + "\"";
    throw std::out_of_range(std::string(operation) +
                            ": no counted type of this count type counts in the row \"" + row +
                            "\"" +
                            (known.empty() ? std::string("; none is registered")
                                           : "; the rows are \"Total\", " + known));
  }
  return cells;
}

void require_search(std::string const& work, std::vector<std::uint64_t> const& sizes,
                    std::vector<std::string> const& parameters, char const* operation) {
  std::string const op(operation);
  if (work.empty()) throw std::invalid_argument(op + ": the work has no name (give work(name, f))");
  if (sizes.empty()) throw std::invalid_argument(op + ": no sizes to search");
  // Sizes must rise strictly: 8, 8 or 16, 8 is refused.
  for (std::size_t i = 1; i < sizes.size(); ++i)
    if (sizes[i] <= sizes[i - 1])
      throw std::invalid_argument(op + ": the sizes are not strictly ascending (" +
                                  std::to_string(sizes[i - 1]) + " then " +
                                  std::to_string(sizes[i]) + ")");
  std::set<std::string> seen;
  for (auto const& name : parameters) {
    if (name.empty()) throw std::invalid_argument(op + ": a parameter has no name");
    // insert's second is false for a name already seen.
    if (!seen.insert(name).second)
      throw std::invalid_argument(op + ": two parameters are named \"" + name + "\"");
  }
}

namespace {

// How the worst count grows: its law, as every report of a series gives it,
// and what the law says of the growth (its leading term, or the terms the
// growth lies between).
std::pair<std::string, std::string> growth_of(std::vector<data_point> const& series) {
  // Four sizes from n = 2 on at least: below them no growth is read.
  if (std::count_if(series.begin(), series.end(), [](data_point const& p) { return p.size >= 2; }) <
      4)
    return {};
  law const l = fit(series);
  return {growth_text(l), to_string(l)};
}

}  // namespace

void finish_results(worst_case_results& results, std::optional<bound> const& b) {
  for (worst_case_point& p : results.points) {
    // Without a bound, each point's bound and ratio are left as they were.
    if (!b) continue;
    p.bound = (*b)(p.size);
    // A ratio only for a finite, positive bound: count 120 over bound 60 gives 2.
    if (std::isfinite(p.bound) && p.bound > 0) p.ratio = static_cast<double>(p.count) / p.bound;
  }
  auto const [term_name, law_text] = growth_of(results.series());
  results.growth = term_name;
  results.growth_law = law_text;
}

}  // namespace detail

}  // namespace counters
