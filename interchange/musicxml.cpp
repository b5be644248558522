// SPDX-License-Identifier: MIT
#include "interchange/musicxml.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <map>
#include <numeric>

namespace {

// General MIDI's square-wave lead, numbered from 1 as MusicXML counts programs.
constexpr int SQUARE_LEAD_PROGRAM = 81;
// How far from the nearest semitone a pitch must lie to be written between semitones.
constexpr double BETWEEN_SEMITONES_CENTS = 25.0;

std::string escaped(const std::string& text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\n': case '\r': out += ' '; break;
      default: out += c;
    }
  }
  return out;
}

// A decimal without trailing zeros: "0.0248", "214.285714", "100".
std::string decimal(double value, int places) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", places, value);
  std::string s = text;
  if (s.find('.') != std::string::npos) {
    while (s.back() == '0') s.pop_back();
    if (s.back() == '.') s.pop_back();
  }
  return s == "-0" ? "0" : s;
}

// A written note value: its type, dots, and the whole notes it lasts.
struct Typed {
  int log2 = 0;  // 2 a long, 1 a breve, 0 a whole, -2 a quarter ...
  int dots = 0;
  Fraction length;
};

const char* type_name(int log2) {
  static const char* const NAMES[] = {"long", "breve", "whole", "half", "quarter", "eighth", "16th", "32nd",
                                      "64th", "128th", "256th", "512th", "1024th"};
  return NAMES[2 - log2];
}

Fraction power(int log2) { return log2 >= 0 ? Fraction(int64_t{1} << log2) : Fraction(1, int64_t{1} << -log2); }

// A length as tied note values: the longest value that fits, with up to
// two dots as notation programs draw them, then the rest.
std::vector<Typed> typed_values(Fraction length) {
  std::vector<Typed> values;
  while (length > Fraction(0)) {
    int log2 = 2;
    while (log2 > -10 && power(log2) > length) --log2;
    Typed t{log2, 0, power(log2)};
    while (t.dots < 2 && log2 - t.dots - 1 >= -10 && t.length + power(log2 - t.dots - 1) <= length) {
      t.length += power(log2 - t.dots - 1);
      ++t.dots;
    }
    values.push_back(t);
    length -= t.length;
  }
  return values;
}

// The finest time a score holds: a 384th of a whole note, which a 128th
// note holds 3 times and a 128th of a triplet twice.
constexpr int64_t GRAINS = 384;

// One written note of a measure: a value, perhaps dotted, of a song's note
// or a part of one, tied to the rest of it.
struct Piece {
  const NotatedNote* note = nullptr;
  Typed value;             // as written; a triplet sounds two thirds of it
  bool triplet = false;
  bool tie_stop = false, tie_start = false;
  bool tuplet_start = false, tuplet_stop = false;
  int64_t start = 0, end = 0;  // grains from the measure's start, as it sounds
};

// The written notes of a measure. A triplet that is one value (an eighth of
// a triplet) is written as that value; a longer length that ends between
// the 128ths, which only a song's own timing makes, is written as plain
// values with the little that is left over in triplets, so that every
// triplet bracket runs from one 128th to another and a notation program can
// divide it into three.
// Once more pieces are made than `room`, the rest are not.
std::vector<Piece> measure_pieces(const std::vector<NotatedNote>& measure, size_t room) {
  std::vector<Piece> pieces;
  int64_t at = 0;
  for (const NotatedNote& note : measure) {
    if (pieces.size() > room) break;
    const auto grains = (note.length * Fraction(GRAINS)).num();
    const int64_t start = at, end = at + grains;
    at = end;
    // Parts of the note: (grains, triplet).
    std::vector<std::pair<int64_t, bool>> parts;
    const bool on_grid = start % 3 == 0 && end % 3 == 0;
    if (on_grid && !note.triplet) {
      parts.emplace_back(grains, false);
    } else if (note.triplet && typed_values(Fraction(grains, GRAINS / 3 * 2)).size() == 1) {
      parts.emplace_back(grains, true);
    } else {
      const int64_t head_end = std::min(end, (start + 2) / 3 * 3), tail_start = std::max(head_end, end / 3 * 3);
      if (head_end > start) parts.emplace_back(head_end - start, true);
      if (tail_start > head_end) parts.emplace_back(tail_start - head_end, false);
      if (end > tail_start) parts.emplace_back(end - tail_start, true);
    }
    int64_t part_start = start;
    for (size_t p = 0; p < parts.size(); ++p) {
      const auto [part_grains, triplet] = parts[p];
      // A triplet's written value counts 256ths where its sound counts 384ths.
      const Fraction written = triplet ? Fraction(part_grains, GRAINS / 3 * 2) : Fraction(part_grains, GRAINS);
      const std::vector<Typed> values = typed_values(written);
      Fraction sound_at(part_start, GRAINS);
      for (size_t v = 0; v < values.size(); ++v) {
        Piece piece;
        piece.note = &note;
        piece.value = values[v];
        piece.triplet = triplet;
        piece.tie_stop = !note.rest && (p > 0 || v > 0 || note.tied_from);
        piece.tie_start = !note.rest && (p + 1 < parts.size() || v + 1 < values.size() || note.tied_on);
        piece.start = (sound_at * Fraction(GRAINS)).num();
        sound_at += triplet ? values[v].length * Fraction(2, 3) : values[v].length;
        piece.end = (sound_at * Fraction(GRAINS)).num();
        pieces.push_back(piece);
      }
      part_start += part_grains;
    }
  }
  // Brackets: triplets in a row, from one 128th to the next.
  for (size_t i = 0; i < pieces.size(); ++i) {
    Piece& piece = pieces[i];
    if (!piece.triplet) continue;
    piece.tuplet_start = i == 0 || !pieces[i - 1].triplet || piece.start % 3 == 0;
    piece.tuplet_stop = i + 1 == pieces.size() || !pieces[i + 1].triplet || piece.end % 3 == 0;
  }
  return pieces;
}

const char* accidental_name(int alter) {
  static const char* const NAMES[5] = {"flat-flat", "flat", "natural", "sharp", "double-sharp"};
  return NAMES[alter + 2];
}

}  // namespace

MusicXmlWritten musicxml_write(const Notes& notes, const NotationOptions& options) {
  const Notation notation = notate(notes, options, false);
  MusicXmlWritten written;
  written.counts = notation.counts;
  written.size = notation.size;
  if (notation.size.too_long) return written;

  // Divisions of a quarter note that count every value as it sounds, a
  // triplet's two thirds too.
  int64_t divisions = notation.free_meter ? 1 : (Fraction(notation.beats, notation.beat_unit) * Fraction(4)).den();
  std::vector<int> keys;
  std::vector<std::vector<Piece>> written_measures;
  // A song that ends between the 128ths ends its last triplet with a rest.
  NotatedNote closing_rest;
  closing_rest.rest = true;
  // A value longer than a score writes is tied values: the score counts
  // those too, and stops counting once it is too long.
  ScoreSize& size = written.size;
  size = ScoreSize{};
  size_t run = 0, run_index = SIZE_MAX;
  for (const auto& measure : notation.measures) {
    written_measures.push_back(measure_pieces(measure, SCORE_NOTES_MAX - size.written));
    std::vector<Piece>& pieces = written_measures.back();
    for (const Piece& piece : pieces) {
      run = piece.note->song_index == run_index ? run + 1 : 1;
      run_index = piece.note->song_index;
      if (run > size.most_parts) {
        size.most_parts = run;
        size.most_split = run_index;
      }
    }
    size.written += pieces.size();
    if (size.written > SCORE_NOTES_MAX) {
      size.too_long = true;
      return written;
    }
    if (written_measures.size() == notation.measures.size() && !pieces.empty() && pieces.back().end % 3 != 0) {
      Piece rest;
      rest.note = &closing_rest;
      rest.triplet = true;
      rest.start = pieces.back().end;
      rest.end = (rest.start / 3 + 1) * 3;
      rest.value = typed_values(Fraction(rest.end - rest.start, GRAINS / 3 * 2)).front();
      rest.tuplet_stop = true;
      rest.tuplet_start = !pieces.back().triplet;
      pieces.back().tuplet_stop = false;
      pieces.push_back(rest);
      ++size.written;
    }
    for (const Piece& piece : written_measures.back()) divisions = std::lcm(divisions, (Fraction(piece.end - piece.start, GRAINS) * Fraction(4)).den());
    for (const NotatedNote& note : measure) {
      if (!note.rest) keys.push_back((note.pitch.octave + 1) * 12 + LETTER_SEMITONES[note.pitch.letter] + note.pitch.alter);
    }
  }
  auto duration = [&](const Fraction& length) { return (length * Fraction(4 * divisions)).num(); };

  // The clef of the song's middle note: treble from A below middle C up,
  // bass below; an octave sign where the tune lies two octaves away.
  std::string clef = "<sign>G</sign><line>2</line>";
  if (!keys.empty()) {
    std::nth_element(keys.begin(), keys.begin() + static_cast<std::ptrdiff_t>(keys.size() / 2), keys.end());
    const int middle = keys[keys.size() / 2];
    if (middle >= 84) clef = "<sign>G</sign><line>2</line><clef-octave-change>1</clef-octave-change>";
    else if (middle < 36) clef = "<sign>F</sign><line>4</line><clef-octave-change>-1</clef-octave-change>";
    else if (middle < 57) clef = "<sign>F</sign><line>4</line>";
  }

  std::string& out = written.text;
  const std::string title = score_title(options.title);
  out = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>\n"
        "<!DOCTYPE score-partwise PUBLIC \"-//Recordare//DTD MusicXML 3.1 Partwise//EN\" "
        "\"http://www.musicxml.org/dtds/partwise.dtd\">\n"
        "<score-partwise version=\"3.1\">\n"
        "  <work><work-title>" + escaped(title) + "</work-title></work>\n"
        "  <identification><encoding><software>Staverly " STAVERLY_VERSION "</software></encoding></identification>\n"
        "  <part-list>\n"
        "    <score-part id=\"P1\">\n"
        "      <part-name>Melody</part-name>\n"
        "      <score-instrument id=\"P1-I1\"><instrument-name>Square Lead</instrument-name></score-instrument>\n"
        "      <midi-instrument id=\"P1-I1\"><midi-channel>1</midi-channel><midi-program>" +
        std::to_string(SQUARE_LEAD_PROGRAM) + "</midi-program></midi-instrument>\n"
        "    </score-part>\n"
        "  </part-list>\n"
        "  <part id=\"P1\">\n";
  const double quarter_per_minute = notation.beats_per_minute * (notation.beat * Fraction(4)).value();
  for (size_t m = 0; m < notation.measures.size(); ++m) {
    out += "    <measure number=\"" + std::to_string(m + 1) + "\">\n";
    if (m == 0) {
      out += "      <attributes><divisions>" + std::to_string(divisions) + "</divisions><key><fifths>" +
             std::to_string(notation.fifths) + "</fifths></key>";
      out += notation.free_meter ? "<time><senza-misura/></time>"
                                 : "<time><beats>" + std::to_string(notation.beats) + "</beats><beat-type>" +
                                       std::to_string(notation.beat_unit) + "</beat-type></time>";
      out += "<clef>" + clef + "</clef></attributes>\n";
      const std::vector<Typed> beat = typed_values(notation.beat);
      out += "      <direction placement=\"above\"><direction-type><metronome><beat-unit>" +
             std::string(type_name(beat.front().log2)) + "</beat-unit>" + (beat.front().dots > 0 ? "<beat-unit-dot/>" : "") +
             "<per-minute>" + decimal(notation.beats_per_minute, 2) + "</per-minute></metronome></direction-type>"
             "<sound tempo=\"" + decimal(quarter_per_minute, 6) + "\"/></direction>\n";
    }
    std::map<int, int> in_force;  // letter x 100 + octave -> alteration, to the bar line
    if (notation.measures[m].empty()) {
      const Fraction measure = notation.free_meter ? Fraction(1) : Fraction(notation.beats, notation.beat_unit);
      out += "      <note><rest measure=\"yes\"/><duration>" + std::to_string(duration(measure)) + "</duration><voice>1</voice></note>\n";
    }
    for (const Piece& piece : written_measures[m]) {
      const NotatedNote& note = *piece.note;
      const Typed& t = piece.value;
      const bool tie_stop = piece.tie_stop, tie_start = piece.tie_start;
      const bool tuplet_start = piece.tuplet_start, tuplet_stop = piece.tuplet_stop;
      out += "      <note>";
      std::string accidental;
      if (note.rest) {
        out += "<rest/>";
      } else {
        const Spelling& p = note.pitch;
        static constexpr char STEPS[] = "CDEFGAB";
        const int key = (p.octave + 1) * 12 + LETTER_SEMITONES[p.letter] + p.alter;
        double alter = p.alter;
        // A pitch that lies between semitones, a quarter tone say, is
        // written exactly; one within a quarter of a semitone of the scale
        // (the editor's own pitches lie within 12 cents) as that semitone,
        // as notation programs read it.
        if (std::abs(p.cents) >= BETWEEN_SEMITONES_CENTS && key_song_frequency(key) != notes[note.song_index].freq_hz) {
          alter += std::round(p.cents * 100.0) / 10000.0;
        }
        out += "<pitch><step>" + std::string(1, STEPS[p.letter]) + "</step>";
        if (alter != 0.0) out += "<alter>" + decimal(alter, 4) + "</alter>";
        out += "<octave>" + std::to_string(p.octave) + "</octave></pitch>";
        const int slot = p.letter * 100 + p.octave;
        const auto held = in_force.find(slot);
        const int current = held != in_force.end() ? held->second : key_alter(notation.fifths, p.letter);
        if (p.alter != current) {
          accidental = "<accidental>" + std::string(accidental_name(p.alter)) + "</accidental>";
          in_force[slot] = p.alter;
        }
      }
      out += "<duration>" + std::to_string(duration(Fraction(piece.end - piece.start, GRAINS))) + "</duration>";
      if (tie_stop) out += "<tie type=\"stop\"/>";
      if (tie_start) out += "<tie type=\"start\"/>";
      out += "<voice>1</voice><type>" + std::string(type_name(t.log2)) + "</type>";
      for (int d = 0; d < t.dots; ++d) out += "<dot/>";
      out += accidental;
      if (piece.triplet) out += "<time-modification><actual-notes>3</actual-notes><normal-notes>2</normal-notes></time-modification>";
      if (tie_stop || tie_start || tuplet_start || tuplet_stop) {
        out += "<notations>";
        if (tie_stop) out += "<tied type=\"stop\"/>";
        if (tie_start) out += "<tied type=\"start\"/>";
        if (tuplet_start) out += "<tuplet type=\"start\" bracket=\"yes\"/>";
        if (tuplet_stop) out += "<tuplet type=\"stop\"/>";
        out += "</notations>";
      }
      out += "</note>\n";
    }
    if (m + 1 == notation.measures.size()) out += "      <barline location=\"right\"><bar-style>light-heavy</bar-style></barline>\n";
    out += "    </measure>\n";
  }
  out += "  </part>\n</score-partwise>\n";
  return written;
}
