// kx81 read CH: readings in volts with time stamps, as text, JSON lines or CSV.
#include <array>
#include <cerrno>
#include <cstring>
#include <cstdio>
#include <fstream>
#include <memory>

#include "card.h"
#include "commands.h"
#include "csv.h"
#include "interrupt.h"
#include "kx81cal.h"
#include "output.h"
#include "progress.h"
#include "return_code.h"

namespace kx81tool {
namespace {

struct ReadArguments {
  int slot = 0;
  int samples = 1;  // per block, 1..128
  int blocks = 1;
  std::string csv;
};

struct Reading {
  std::string time;
  int block;
  long index;
  int counts;
  double volts;
};

// Where the readings go: standard output as text or JSON lines, or a CSV file.
class Sink {
 public:
  Sink(Context& ctx, const std::string& csvPath) : ctx_(ctx), path_(csvPath) {
    if (path_.empty()) return;
    if (path_ != "-") {
      file_.open(path_, std::ios::binary | std::ios::trunc);
      if (!file_) throw UsageError("cannot write the CSV file " + path_ + ": " + std::strerror(errno));
    }
    csv() << CsvRecord({"time", "block", "index", "counts", "volts"});
  }

  void write(const Reading& r) {
    ++written_;
    if (!path_.empty()) {
      csv() << CsvRecord({r.time, std::to_string(r.block), std::to_string(r.index), std::to_string(r.counts),
                          VoltsText(r.volts)});
    } else if (ctx_.options.json) {
      ctx_.io.out << nlohmann::json{{"time", r.time}, {"block", r.block}, {"index", r.index},
                                    {"counts", r.counts}, {"volts", r.volts}}.dump() << '\n';
    } else {
      ctx_.io.out << r.time << "  " << r.index << "  " << r.counts << "  " << VoltsText(r.volts) << " V\n";
    }
  }

  /// Flushes; a stream that could not take everything is a Failure.
  void finish() {
    errno = 0;
    csv().flush();
    check();
  }

  /// A stream that stopped taking readings (a full disk) ends the reading at once: more blocks
  /// would only be read into nothing.
  void check() {
    if (csv()) return;
    const std::string where = path_ == "-" || path_.empty() ? std::string("the readings") : path_;
    throw Failure("writing " + where + " failed" + (errno != 0 ? std::string(": ") + std::strerror(errno) : "") +
                  "; " + std::to_string(written_) + " readings were taken");
  }

  long written() const { return written_; }
  bool toStandardOutput() const { return path_.empty() || path_ == "-"; }
  std::string where() const { return path_.empty() || path_ == "-" ? std::string() : " in " + path_; }

 private:
  static std::string VoltsText(double volts) {
    char text[32];
    std::snprintf(text, sizeof text, "%.6f", volts);
    return text;
  }
  std::ostream& csv() { return path_ == "-" || path_.empty() ? ctx_.io.out : file_; }

  Context& ctx_;
  std::string path_;
  std::ofstream file_;
  long written_ = 0;
};

// The instrument sends each sample high byte first; the library copies the bytes unchanged.
int SampleAt(const std::array<std::int16_t, KX81_MAX_SAMPLES>& raw, int i) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(raw.data());
  return static_cast<std::int16_t>((bytes[2 * i] << 8) | bytes[2 * i + 1]);
}

int FullScaleOf(const CardIdentity& card) {
  const std::string slot = "slot " + std::to_string(card.slot);
  if (card.kind() != CardKind::Amplifier) {
    throw Failure(slot + " holds a " + std::string(KindText(card.kind())) + " card: it gives no readings");
  }
  const int fullScale = FullScaleCounts(card.digitizer);
  if (fullScale == 0) throw Failure(slot + " has digitizer type " + std::to_string(card.digitizer) + ", whose full scale is unknown");
  return fullScale;
}

void RunRead(Context& ctx, const ReadArguments& a) {
  Sink sink(ctx, a.csv);
  const CardIdentity card = ReadIdentity(ctx.options.bus, a.slot);
  const int fullScale = FullScaleOf(card);
  SelectSlot(a.slot);
  // Readings printed on the terminal are the progress; a bar would be torn by them.
  Context quiet{{ctx.io.out, ctx.io.err, ctx.io.terminal && !(sink.toStandardOutput() && ctx.io.outTerminal)}, ctx.options};
  Progress progress(quiet, "reading", static_cast<std::size_t>(a.blocks));
  std::array<std::int16_t, KX81_MAX_SAMPLES> raw{};
  const InterruptGuard interrupt;
  for (int block = 0; block < a.blocks; ++block) {
    if (interrupt.requested()) {
      sink.finish();
      throw Failure("reading slot " + std::to_string(a.slot) + " was interrupted after " + std::to_string(sink.written()) +
                    " readings" + sink.where());
    }
    const std::int32_t code = kx81RdData(raw.data(), static_cast<std::int16_t>(a.samples));
    if (code != 0) {
      sink.finish();
      throw Failure("reading slot " + std::to_string(a.slot) + " (kx81RdData, block " + std::to_string(block) +
                    ") failed after " + std::to_string(sink.written()) + " readings" + sink.where(), code);
    }
    const std::string time = UtcNow();
    for (int i = 0; i < a.samples; ++i) {
      const int counts = SampleAt(raw, i);
      sink.write({time, block, static_cast<long>(block) * a.samples + i, counts, 10.0 * counts / fullScale});
    }
    sink.check();
    progress.update(static_cast<std::size_t>(block + 1));
  }
  sink.finish();
}

}  // namespace

void AddReadCommand(CLI::App& app, Context& ctx, Commands& commands) {
  CLI::App* read = app.add_subcommand("read", "take readings in volts with time stamps");
  auto args = std::make_shared<ReadArguments>();
  AddSlotArgument(*read, args->slot);
  read->add_option("-n", args->samples, "samples per block (1..128)")->check(CLI::Range(1, KX81_MAX_SAMPLES))
      ->capture_default_str();
  read->add_option("--count", args->blocks, "blocks to read")->check(CLI::Range(1, 100000000))->capture_default_str();
  read->add_option("--csv", args->csv, "write the readings to this CSV file (- for standard output)");
  commands.add(read, [&ctx, args] { RunRead(ctx, *args); });
}

}  // namespace kx81tool
