// SPDX-License-Identifier: MIT
#pragma once
// Exact fractions for the notations that count time in note values (ABC,
// MusicXML): a note of 3/8 lasts 3/8 of a whole note, a triplet 2/3 of its
// value, and adding them up never rounds. Kept in lowest terms with a
// positive denominator; a result that does not fit 64 bits throws
// FractionOverflow, which the readers turn into a plain message.
#include <cstdint>
#include <numeric>
#include <stdexcept>

// Products of two 64-bit parts, before they are brought to lowest terms.
__extension__ typedef __int128 FractionWide;

struct FractionOverflow : std::overflow_error {
  FractionOverflow() : std::overflow_error("a fraction too large to count") {}
};

class Fraction {
 public:
  constexpr Fraction() = default;
  constexpr Fraction(int64_t whole) : num_(whole) {}  // NOLINT: a whole number is a fraction
  Fraction(FractionWide num, FractionWide den) { set(num, den); }

  int64_t num() const { return num_; }
  int64_t den() const { return den_; }
  double value() const { return static_cast<double>(num_) / static_cast<double>(den_); }
  // The nearest whole number, halves rounded up: the way a running total of
  // time becomes ticks.
  int64_t rounded() const {
    const FractionWide twice = static_cast<FractionWide>(num_) * 2 + den_;
    const FractionWide twice_den = static_cast<FractionWide>(den_) * 2;
    FractionWide q = twice / twice_den;
    if (twice % twice_den != 0 && twice < 0) --q;  // toward minus infinity
    return static_cast<int64_t>(q);
  }

  friend Fraction operator+(const Fraction& a, const Fraction& b) {
    return Fraction(static_cast<FractionWide>(a.num_) * b.den_ + static_cast<FractionWide>(b.num_) * a.den_,
                    static_cast<FractionWide>(a.den_) * b.den_);
  }
  friend Fraction operator-(const Fraction& a, const Fraction& b) {
    return Fraction(static_cast<FractionWide>(a.num_) * b.den_ - static_cast<FractionWide>(b.num_) * a.den_,
                    static_cast<FractionWide>(a.den_) * b.den_);
  }
  friend Fraction operator*(const Fraction& a, const Fraction& b) {
    return Fraction(static_cast<FractionWide>(a.num_) * b.num_, static_cast<FractionWide>(a.den_) * b.den_);
  }
  friend Fraction operator/(const Fraction& a, const Fraction& b) {
    if (b.num_ == 0) throw FractionOverflow();
    return Fraction(static_cast<FractionWide>(a.num_) * b.den_, static_cast<FractionWide>(a.den_) * b.num_);
  }
  Fraction& operator+=(const Fraction& b) { return *this = *this + b; }
  Fraction& operator-=(const Fraction& b) { return *this = *this - b; }
  Fraction& operator*=(const Fraction& b) { return *this = *this * b; }
  friend bool operator==(const Fraction& a, const Fraction& b) { return a.num_ == b.num_ && a.den_ == b.den_; }
  friend auto operator<=>(const Fraction& a, const Fraction& b) {
    return static_cast<FractionWide>(a.num_) * b.den_ <=> static_cast<FractionWide>(b.num_) * a.den_;
  }

 private:
  static FractionWide gcd(FractionWide a, FractionWide b) {
    if (a < 0) a = -a;
    if (b < 0) b = -b;
    while (b != 0) {
      const FractionWide t = a % b;
      a = b;
      b = t;
    }
    return a;
  }
  void set(FractionWide num, FractionWide den) {
    if (den == 0) throw FractionOverflow();
    if (den < 0) {
      num = -num;
      den = -den;
    }
    const FractionWide g = gcd(num, den);
    if (g > 1) {
      num /= g;
      den /= g;
    }
    if (num > INT64_MAX || num < -INT64_MAX || den > INT64_MAX) throw FractionOverflow();
    num_ = static_cast<int64_t>(num);
    den_ = static_cast<int64_t>(den);
  }

  int64_t num_ = 0;
  int64_t den_ = 1;
};
