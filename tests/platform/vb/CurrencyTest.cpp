// Fixed-point money: rounding into it, overflow at its edges, and its text.
#include <cmath>
#include <gtest/gtest.h>
#include "support/TestEnv.h"
#include "vb/Currency.h"
#include "vb/RuntimeError.h"

using vb::Currency;

using testsupport::errorNumberOf;

namespace {

// Tests Currency, a fixed-point amount whose raw integer counts ten-thousandths, as raw 125000
// printing 12.5 shows. Rows run through the conversion from doubles, rounding to a unit, the
// arithmetic operators and the invariant text in both directions, each compared with expected raw
// integers. Errors are compared by number through errorNumberOf.
TEST(Currency, FromDoubleRoundsHalfToEven) {
    // Half ticks round to even: 0.00025 gives 2, 0.00035 gives 4, and negatives mirror them. 0.1 +
    // 0.2 still lands on raw 3000, although the double sum is slightly above 0.3.
    struct Case { double x; int64_t raw; } cases[] = {
        {0.00025, 2}, {0.00035, 4}, {-0.00025, -2}, {-0.00035, -4},
        {1.23456, 12346}, {-1.23454, -12345}, {2.00005, 20000}, {2.00015, 20002},
        {0.1 + 0.2, 3000}, {12.5, 125000}, {0.0, 0},
        {123456789012.3456, 1234567890123456},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        EXPECT_EQ(Currency::fromDouble(c.x).raw(), c.raw);
    }
}

TEST(Currency, RoundedToRoundsHalvesAwayFromZero) {
    // unit is given in raw ticks, so 100 rounds to whole cents and 10000 to whole units. Unlike
    // fromDouble, halves go away from zero: -15 at unit 10 gives -20.
    struct Case { int64_t raw, unit, rounded; } cases[] = {
        {12349, 100, 12300}, {12350, 100, 12400}, {-12350, 100, -12400}, {-12349, 100, -12300},
        {4999, 10000, 0}, {5000, 10000, 10000}, {-5000, 10000, -10000}, {7, 1, 7}, {-15, 10, -20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.raw);
        EXPECT_EQ(Currency::fromRaw(c.raw).RoundedTo(c.unit).raw(), c.rounded);
        if (c.unit == 100) EXPECT_EQ(Currency::fromRaw(c.raw).WholeCents().raw(), c.rounded);
    }
    // Rounding the maximum up to a whole unit would leave the range, so it must raise.
    EXPECT_EQ(errorNumberOf([] { Currency::max().RoundedTo(10000); }), 6);
}

TEST(Currency, OutOfRangeRaisesOverflow) {
    const Currency max = Currency::max(), min = Currency::min(), tick = Currency::fromRaw(1);
    // Each lambda must raise Overflow: a double just past the range, -1e300, NaN, a long whose
    // scaled value exceeds 64 bits, and stepping past either end. Negating min fails because the
    // range reaches one tick further below zero.
    const std::function<void()> cases[] = {
        [] { Currency::fromDouble(922337203685478.0); },
        [] { Currency::fromDouble(-1e300); },
        [] { Currency::fromDouble(std::nan("")); },
        [] { Currency::fromLong(INT64_MAX / 1000); },
        [&] { (void)(max + tick); },
        [&] { (void)(min - tick); },
        [&] { (void)(-min); },
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(errorNumberOf(cases[i]), vb::err::Overflow);
    }
    // Going one tick below the maximum and back must not overflow, and -max is exactly min plus
    // one tick.
    EXPECT_EQ((max - tick + tick), max);
    EXPECT_EQ(-max, min + tick);
}

TEST(Currency, ArithmeticIsExact) {
    Currency sum;
    // A thousand additions of 0.1 must give exactly 100, since each addend is the exact raw 1000,
    // with no double error to accumulate.
    for (int i = 0; i < 1000; ++i) sum += Currency::fromDouble(0.1);
    EXPECT_EQ(sum, Currency::fromLong(100));
    EXPECT_EQ(Currency::fromDouble(0.3) - Currency::fromDouble(0.1), Currency::fromDouble(0.2));
}

TEST(Currency, InvariantText) {
    struct Case { int64_t raw; const char* text; } cases[] = {
        {125000, "12.5"}, {0, "0"}, {-1, "-0.0001"}, {10000, "1"}, {12345, "1.2345"},
        {-12340000, "-1234"}, {INT64_MAX, "922337203685477.5807"}, {INT64_MIN, "-922337203685477.5808"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Currency::fromRaw(c.raw).toInvariantString(), QString::fromLatin1(c.text));
        Currency back;
        // ASSERT ends the row if the text does not parse, so back is read only after a successful
        // parse.
        ASSERT_TRUE(Currency::fromInvariantString(QString::fromLatin1(c.text), back));
        EXPECT_EQ(back.raw(), c.raw);
    }
}

TEST(Currency, ReadsInvariantTextExactly) {
    // Text rounds the fifth decimal half to even as written: 12.34565 gives 123456 and 12.34575
    // gives 123458. An exponent and surrounding spaces are accepted; commas and trailing letters
    // are not. out is checked only when parsing succeeds.
    struct Case { const char* text; bool ok; int64_t raw; } cases[] = {
        {"12.34565", true, 123456}, {"12.34575", true, 123458}, {"0.00005", true, 0},
        {"-0.00015", true, -2}, {"1E3", true, 10000000}, {" 7 ", true, 70000},
        {"922337203685477.5808", false, 0}, {"abc", false, 0}, {"", false, 0},
        {"1,5", false, 0}, {"12.5x", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Currency out;
        EXPECT_EQ(Currency::fromInvariantString(QString::fromLatin1(c.text), out), c.ok);
        if (c.ok) {
            EXPECT_EQ(out.raw(), c.raw);
        }
    }
}

} // namespace
