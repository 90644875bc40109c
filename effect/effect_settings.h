// EffectSettings: the settings of one effect as a plain value, with the rules that decide them.
// The effect keeps one; everything the host reads of the effect (its parameters, the saved
// words, the pin lengths, the states its stop restores) comes from it, and the view shows it.
// The value lists mirror the view's lists item for item, so that "nothing chosen" stays a value
// of its own, as a list without a selection gives it.
#pragma once

#include <cstdint>

#include "effect/effect_constants.h"
#include "effect/factor_rule.h"
#include "protocol/records.h"

// What a list with nothing chosen holds.
constexpr int32_t kNoChoice = -1;

// The input pin kinds and the one sample format, as PinFormat flags, in the view's order.
constexpr int32_t kPinKinds[] = {kPinVector, kPinPlayBuffer};
constexpr int32_t kSampleFormats[] = {kPinDouble64};
constexpr int kPinKindCount = 2;
constexpr int kSampleFormatCount = 1;

// The first of `count` flag items that agrees with `flags` in the bits of `mask`, or -1.
int FirstAgreeing(const int32_t* items, int count, int32_t mask, int32_t flags);
// The position of `kind` among kPinKinds, or -1.
int PinKindPosition(int32_t kind);

// The factors offered for the length in use, ascending, and the one chosen among them.
struct FactorChoice {
  int32_t offered[kMaxFactorCount] = {};  // the divisors of the length, or the pass-through 1
  int32_t count = 0;                      // how many are offered
  int32_t chosen = kNoChoice;             // the factor chosen, kNoChoice while none is

  // Offers the first `count` of `factors` in place of the others; none is chosen.
  void Offer(const int32_t* factors, int32_t count);
  // Where `factor` is among the offered factors, or -1.
  int Position(int32_t factor) const;
  // Chooses the offered factor at `position`, one of 0 to count - 1.
  void Choose(int position) { chosen = offered[position]; }
};

struct EffectSettings {
  int32_t pinKind = kNoChoice;        // kPinVector or kPinPlayBuffer, kNoChoice before a choice
  int32_t sampleFormat = kNoChoice;   // kPinDouble64, kNoChoice before a choice
  int32_t vectorLength = 0;           // the vector input's length as typed, before any rule
  int32_t reductionFactor = 2;        // 1 for pass-through, else a divisor of the length
  FactorChoice factors;               // the factors offered and the one chosen
  int32_t filterTaps = kDefaultTaps;  // taps of the lowpass
  bool conversion = false;            // the output converted to the host's play buffer
};

// A typed vector length as the input takes it: below kShortestVector it is kShortestVector.
inline int32_t UsableVectorLength(int32_t typed) {
  return typed < kShortestVector ? kShortestVector : typed;
}

// A committed tap count: above 0 as it is, else the default.
inline int32_t CommittedTaps(int32_t typed) {
  return typed > 0 ? typed : kDefaultTaps;
}

// A tap count the host sets: at most kMostDesignedTaps.
inline int32_t HostTaps(int32_t taps) {
  return taps > kMostDesignedTaps ? kMostDesignedTaps : taps;
}

// The settings a project keeps: the factor, the taps and the conversion, three 32-bit words in
// this order, 12 bytes with no header.
constexpr int kSavedWordCount = 3;
// The conversion as its saved word, and back: only 1 means converted.
inline int32_t ConversionWord(bool conversion) {
  return conversion ? 1 : 0;
}
inline bool ConversionOfWord(int32_t word) {
  return word == 1;
}
// A saved tap count as the effect takes it: a damaged or foreign project must not make
// processing fail or stall.
int32_t LoadedTaps(int32_t stored);
