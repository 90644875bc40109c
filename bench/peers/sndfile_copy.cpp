// The floor of a file-to-file reduction: libsndfile reads every frame as doubles and writes
// every FACTOR-th one in the input's format, with no filtering at all.
//   sndfile_copy IN OUT FACTOR
#include <sndfile.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: sndfile_copy IN OUT FACTOR\n");
    return 2;
  }
  const int factor = std::atoi(argv[3]);
  SF_INFO in{};
  SNDFILE* reader = sf_open(argv[1], SFM_READ, &in);
  if (reader == nullptr || factor < 1) return 1;
  SF_INFO out = in;
  out.samplerate = in.samplerate / factor;
  SNDFILE* writer = sf_open(argv[2], SFM_WRITE, &out);
  if (writer == nullptr) return 1;
  const sf_count_t block = 65536 - 65536 % factor;  // whole groups of factor frames
  std::vector<double> frames(static_cast<size_t>(block) * in.channels);
  for (sf_count_t got; (got = sf_readf_double(reader, frames.data(), block)) > 0;) {
    sf_count_t kept = 0;
    for (sf_count_t i = 0; i < got; i += factor, ++kept) {
      for (int c = 0; c < in.channels; ++c)
        frames[kept * in.channels + c] = frames[i * in.channels + c];
    }
    if (sf_writef_double(writer, frames.data(), kept) != kept) return 1;
  }
  sf_close(reader);
  return sf_close(writer) == 0 ? 0 : 1;
}
