#pragma once
// Movies: reading one on a decode thread of its own into pictures and, when asked, 16-bit sound
// handed to callbacks of the caller; and writing the sample movies of the content builder. The
// caller keeps its own frame buffers (the engine's ring of three textures); this layer only reads,
// decodes, paces and converts. FakeMovie.h holds a scripted movie for tests above this layer.
//
// Threading contract:
// - Every member of MovieDecoder is called from one thread, the owner's (the engine's main thread).
// - The sinks are called on the movie's decode thread, one call at a time, never two at once, and
//   must not throw. The frame and sound data are valid only during the call: copy what you keep.
//   Sound blocks come as they are decoded, a little ahead of the pictures of the same time: a
//   streaming sound source queues them.
// - After Stop() returns, and after the decoder is destroyed, no sink call runs or will run until
//   the next Start(). Pause() returns at once: a call already under way may still finish.
// - A sink must not call back into its own MovieDecoder, and the owner must not hold a lock that
//   a sink takes while it calls Stop() or destroys the decoder (Stop waits for the sink).
// - A ByteSource handed to OpenMovie belongs to the movie and is read only by its decode thread.

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace platform::media {

// Where a movie's bytes come from: a plain file, an entry of the package archive, memory.
class ByteSource {
 public:
  virtual ~ByteSource() = default;
  // Up to `size` bytes: the count read, 0 at the end, negative when reading failed.
  virtual int Read(std::uint8_t* into, int size) = 0;
  // To an absolute position in 0..Size(); false when the source cannot go there.
  virtual bool SeekTo(std::int64_t position) = 0;
  virtual std::int64_t Position() const = 0;
  virtual std::int64_t Size() const = 0;
};

// Null when the file cannot be opened for reading.
std::unique_ptr<ByteSource> FileSource(const std::string& path);
std::unique_ptr<ByteSource> MemorySource(std::vector<std::uint8_t> bytes);

// Byte order of a pixel in memory; alpha is always 255.
enum class PixelOrder { Bgra, Rgba };

struct MovieInfo {
  int width = 0;  // of the pictures handed to the frame sink (the size asked, else the movie's own)
  int height = 0;
  int sourceWidth = 0;  // as stored in the movie
  int sourceHeight = 0;
  double durationSeconds = 0.0;  // 0 when the container does not say
  double framesPerSecond = 0.0;
  bool hasAudio = false;    // the file holds a sound stream (decoded only with an audio sink)
  int audioSampleRate = 0;  // of the PCM handed to the audio sink; 0 without one
  int audioChannels = 0;    // 1 or 2, interleaved; 0 without an audio sink
};

// One picture: top-down rows of 4 bytes per pixel in the order asked.
struct VideoFrame {
  const std::uint8_t* pixels = nullptr;
  int width = 0;
  int height = 0;
  int stride = 0;          // bytes from one row to the next
  double timeSeconds = 0;  // presentation time from the start of the movie
};

// A block of signed 16-bit interleaved PCM.
struct AudioBlock {
  const std::int16_t* samples = nullptr;
  int frameCount = 0;  // samples per channel
  int channels = 0;
  int sampleRate = 0;
  double timeSeconds = 0;
};

using FrameSink = std::function<void(const VideoFrame&)>;
using AudioSink = std::function<void(const AudioBlock&)>;

struct MovieOptions {
  // Largest accepted width or height (the largest texture); larger or empty pictures, stored or
  // asked, are refused before anything of their size is allocated.
  int maxSize = 4096;
  // Size of the pictures handed out, scaled from the movie's; 0 keeps the movie's own.
  int width = 0;
  int height = 0;
  PixelOrder pixelOrder = PixelOrder::Bgra;
  FrameSink onFrame;
  // Set it to hear the movie: its sound is decoded only when there is someone to hand it to.
  AudioSink onAudio;
  // Format of the sound handed out, resampled from the movie's; 0 keeps the movie's own (more
  // than two channels are mixed down to two).
  int audioSampleRate = 0;
  int audioChannels = 0;
};

class MovieDecoder {
 public:
  virtual ~MovieDecoder() = default;

  virtual const MovieInfo& Info() const = 0;

  // Runs the movie on from its position, paced by the pictures' timestamps; pictures that are
  // already late are dropped. At the end of the stream the movie raises its complete event and
  // idles. Starting a movie that is at its end raises the event again at once, with no new frame.
  virtual void Start() = 0;
  virtual void Pause() = 0;
  // Halts and waits until the decode thread is idle. The position is kept: Start resumes there.
  virtual void Stop() = 0;
  // Back to the first picture; a running movie runs on from there.
  virtual void SeekToStart() = 0;

  // True once for each time the movie reached its end (or failed mid-stream, which counts as the
  // end); clears the event.
  virtual bool TakeComplete() = 0;
  virtual bool IsRunning() const = 0;
  // Seconds of movie time played so far; it stands still while stopped and at the end.
  virtual double Position() const = 0;
};

// Opens a movie; the container is found by its content, never by a name or extension. Null with a
// trace when the bytes are missing, not a movie, cut off before their first picture, or a picture
// size (stored or asked) is 0 or above options.maxSize. `name` labels the traces.
std::unique_ptr<MovieDecoder> OpenMovie(std::unique_ptr<ByteSource> source, const std::string& name,
                                        MovieOptions options);
// The same over a plain file.
std::unique_ptr<MovieDecoder> OpenMovie(const std::string& path, MovieOptions options);

// Replaces what both OpenMovie calls open (the engine's tests install a fake decoder); an empty
// opener restores the real one. Call from the owner's thread while no movie is being opened.
using MovieOpener = std::function<std::unique_ptr<MovieDecoder>(const std::string& name, MovieOptions options)>;
void SetMovieOpener(MovieOpener opener);

// Where the layer's traces go (a line without its newline); empty restores the default, stderr.
// May be called from the decode threads.
using TraceSink = std::function<void(const std::string& line)>;
void SetMediaTrace(TraceSink sink);

// ---- Writing the sample movies --------------------------------------------------------------
// mpeg4 pictures in an AVI container, with an optional mono sound track of 16-bit PCM. The
// container is named, never guessed from the file's extension, so any name works ("Movies/menu.seq").

struct MovieWriteSettings {
  int width = 640;  // both even (the pictures are stored as 4:2:0)
  int height = 360;
  int framesPerSecond = 25;
  int frameCount = 0;
  int quality = 3;  // mpeg4 quantiser, 1 (best) to 31
  int soundSampleRate = 22050;
};

// Fills picture `frameIndex`: top-down rows of B, G, R, A bytes, `stride` bytes apart (alpha is
// not stored). The rows hold the previous picture on entry.
using FrameGenerator = std::function<void(int frameIndex, std::uint8_t* bgra, int stride)>;

// Writes to a temporary file beside `path` and renames it over `path` only once it is complete,
// so a failure leaves any earlier movie of that name as it was. False with a trace when the
// settings are unusable or the file cannot be written.
bool WriteMovie(const std::string& path, const MovieWriteSettings& settings, const FrameGenerator& generator,
                std::span<const std::int16_t> monoSound = {});

}  // namespace platform::media
