// libsoxr between the same files as the renderer: libsndfile reads doubles, soxr (its default
// high quality) resamples them to RATE, libsndfile writes them in the input's format.
//   soxr_resample IN OUT RATE
#include <sndfile.h>
#include <soxr.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: soxr_resample IN OUT RATE\n");
    return 2;
  }
  SF_INFO in{};
  SNDFILE* reader = sf_open(argv[1], SFM_READ, &in);
  if (reader == nullptr) return 1;
  SF_INFO out = in;
  out.samplerate = std::atoi(argv[3]);
  SNDFILE* writer = sf_open(argv[2], SFM_WRITE, &out);
  if (writer == nullptr) return 1;
  const soxr_io_spec_t io = soxr_io_spec(SOXR_FLOAT64_I, SOXR_FLOAT64_I);
  const soxr_quality_spec_t quality = soxr_quality_spec(SOXR_HQ, 0);
  soxr_error_t error = nullptr;
  soxr_t soxr =
      soxr_create(in.samplerate, out.samplerate, in.channels, &error, &io, &quality, nullptr);
  if (error != nullptr) return 1;
  const size_t block = 65536;
  std::vector<double> frames(block * in.channels);
  std::vector<double> reduced(block * in.channels);
  for (;;) {
    const sf_count_t got = sf_readf_double(reader, frames.data(), block);
    size_t done = 0;
    // A null input flushes the filter's tail at the end.
    error =
        soxr_process(soxr, got > 0 ? frames.data() : nullptr,
                     static_cast<size_t>(got > 0 ? got : 0), nullptr, reduced.data(), block, &done);
    if (error != nullptr) return 1;
    if (sf_writef_double(writer, reduced.data(), static_cast<sf_count_t>(done)) !=
        static_cast<sf_count_t>(done)) {
      return 1;
    }
    if (got <= 0 && done == 0) break;
  }
  soxr_delete(soxr);
  sf_close(reader);
  return sf_close(writer) == 0 ? 0 : 1;
}
