// SPDX-License-Identifier: MIT
#include "platform/window/window.hpp"

#include <SDL.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cmath>
#include <cstring>
#include <deque>
#include <optional>
#include <stdexcept>
#include <string>

#include "console/ending.hpp"
#include "console/program_exit.hpp"
#include "platform/window/builtin_font.hpp"
#include "platform/window/keymap.hpp"
#include "platform/window/picture.hpp"
#include "platform/window/window_icon.hpp"

namespace {

constexpr uint32_t LIT = 0xFFFFFFFF;   // white, the one colour of the graphics screen
constexpr uint32_t DARK = 0xFF000000;
constexpr int ASPECT_W = 4, ASPECT_H = 3;  // the shape of the display the screen was made for

// What the libraries under SDL write to standard error while the video
// system starts (a display library's complaint about a missing runtime
// folder, say) is held back, so that the program's own message comes first
// when there is no window to be had; when there is, it is written out as it
// came.
class HeldStandardError {
 public:
  HeldStandardError() {
    std::fflush(stderr);
    held_ = std::tmpfile();
    saved_ = held_ != nullptr ? ::dup(STDERR_FILENO) : -1;
    if (saved_ < 0 || ::dup2(::fileno(held_), STDERR_FILENO) < 0) give_back();
  }
  ~HeldStandardError() { write_out(); }
  HeldStandardError(const HeldStandardError&) = delete;
  HeldStandardError& operator=(const HeldStandardError&) = delete;

  // Standard error as it was; what was held, for the caller to place.
  std::string give_back() {
    std::string text;
    if (saved_ >= 0) {
      std::fflush(stderr);
      ::dup2(saved_, STDERR_FILENO);
      ::close(saved_);
      saved_ = -1;
    }
    if (held_ != nullptr) {
      std::rewind(held_);
      char chunk[512];
      for (size_t n; (n = std::fread(chunk, 1, sizeof chunk, held_)) > 0;) text.append(chunk, n);
      std::fclose(held_);
      held_ = nullptr;
    }
    return text;
  }

  void write_out() {
    const std::string text = give_back();
    if (!text.empty()) std::fwrite(text.data(), 1, text.size(), stderr);
  }

 private:
  std::FILE* held_ = nullptr;
  int saved_ = -1;
};

// The program's own reason first, then what the libraries said, each of
// their lines indented under it.
std::runtime_error no_window(const std::string& why, const std::string& libraries_said) {
  std::string message = "cannot open a window: " + why;
  size_t start = 0;
  while (start < libraries_said.size()) {
    size_t end = libraries_said.find('\n', start);
    if (end == std::string::npos) end = libraries_said.size();
    if (end > start) message += "\n  " + libraries_said.substr(start, end - start);
    start = end + 1;
  }
  return std::runtime_error(message);
}

class SdlWindow final : public WindowDevices, private Keyboard, private Display {
 public:
  explicit SdlWindow(const char* title) : title_(title) {
    // SIGINT and SIGTERM end the program as in the text builds (128 + the
    // signal), not as a closed window: SDL must not turn them into a quit.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    ending_.emplace();
    HeldStandardError held;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
      const std::string why = SDL_GetError();
      ending_.reset();
      throw no_window(why, held.give_back());
    }
    // Without a display SDL falls back to drawing nowhere: the program would
    // wait for keys from a window no one can see. Only when asked for.
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    bool invisible = driver != nullptr && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
    if (invisible && (asked == nullptr || *asked == '\0')) {
      SDL_QuitSubSystem(SDL_INIT_VIDEO);
      ending_.reset();
      throw no_window("no X11 or Wayland display could be reached", held.give_back());
    }
    held.write_out();
    // An ending asked while the program waits for an event wakes the wait.
    watch_.emplace([] {
      SDL_Event wake{};
      wake.type = SDL_USEREVENT;
      SDL_PushEvent(&wake);
    });
  }

  ~SdlWindow() override {
    watch_.reset();
    if (scaled_ != nullptr) SDL_DestroyTexture(scaled_);
    if (frame_ != nullptr) SDL_DestroyTexture(frame_);
    if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
    if (window_ != nullptr) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    ending_.reset();
  }

  Keyboard& keyboard() override { return *this; }
  Display& display() override { return *this; }

  // Keyboard

  bool key_waiting() override {
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) handle(event);
    end_if_asked();
    return !keys_.empty() || closed_;
  }

  KeyEvent take_key() override {
    for (;;) {
      end_if_asked();
      end_if_closed();
      if (!keys_.empty()) {
        KeyEvent key = keys_.front();
        keys_.pop_front();
        return key;
      }
      SDL_Event event;
      if (SDL_WaitEvent(&event) == 0) throw std::runtime_error(std::string("the window failed: ") + SDL_GetError());
      handle(event);
    }
  }

  // Display

  void present(const Screen& screen) override {
    picture_ = render_picture(screen, builtin_font, note_font_);
    shown_ = true;
    ensure_window();
    draw();
    // The program shows its screen before every wait, tones included: a
    // close asked for meanwhile takes effect here, not only at the next key.
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) handle(event);
    end_if_asked();
    end_if_closed();
  }

  void set_mode(int mode) override {
    (void)mode;  // text and graphics modes look alike in the window: 80 x 25 cells of 8 x 8 pixels
    ensure_window();
  }

  void set_note_font(const NoteFontTable& table) override { note_font_ = table; }

  // A window program is not stopped: its window is put out of the way (the
  // desktop's own way of setting a program aside), and the program goes on
  // waiting for a key; shown again, the window is drawn as it was.
  void suspend() override {
    if (window_ != nullptr) SDL_MinimizeWindow(window_);
  }

  Shot shot() override {
    Shot shot;
    if (renderer_ == nullptr) return shot;
    render();
    SDL_GetRendererOutputSize(renderer_, &shot.width, &shot.height);
    std::vector<uint32_t> argb(static_cast<size_t>(shot.width) * static_cast<size_t>(shot.height));
    if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, argb.data(), shot.width * 4) == 0) {
      for (uint32_t pixel : argb) shot.pixels.push_back(static_cast<uint8_t>(pixel & 0xFF));
    }
    SDL_RenderPresent(renderer_);
    return shot;
  }

 private:
  void ensure_window() {
    if (window_ != nullptr) return;
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    int scale = default_scale();
    // Hidden until it can be drawn in: making an OpenGL renderer for a window
    // may replace the window with one made for it, and a shown window would
    // appear, vanish and appear again.
    window_ = SDL_CreateWindow(title_.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 160 * ASPECT_W * scale,
                               160 * ASPECT_H * scale,
                               SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN);
    if (window_ == nullptr) throw std::runtime_error(std::string("cannot open a window: ") + SDL_GetError());
    set_icon();
    SDL_SetWindowMinimumSize(window_, PICTURE_WIDTH / 2, PICTURE_WIDTH * ASPECT_H / ASPECT_W / 2);
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED);
    if (renderer_ == nullptr) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    if (renderer_ == nullptr) throw std::runtime_error(std::string("cannot draw in the window: ") + SDL_GetError());
    frame_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, PICTURE_WIDTH,
                               PICTURE_HEIGHT);
    if (frame_ == nullptr) throw std::runtime_error(std::string("cannot draw in the window: ") + SDL_GetError());
    SDL_SetTextureScaleMode(frame_, SDL_ScaleModeNearest);
    SDL_ShowWindow(window_);
    SDL_StartTextInput();
    draw();
  }

  // The desktop shows a window without an icon of its own with a generic one.
  void set_icon() {
    SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(window_icon_argb), window_icon_width,
                                                           window_icon_height, 32, window_icon_width * 4,
                                                           SDL_PIXELFORMAT_ARGB8888);
    if (icon == nullptr) return;  // no more than a picture: the window works without it
    SDL_SetWindowIcon(window_, icon);
    SDL_FreeSurface(icon);
  }

  // The largest whole multiple of 640 x 480 that leaves room on the desktop.
  static int default_scale() {
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0) return 1;
    int by_width = usable.w * 9 / 10 / (160 * ASPECT_W);
    int by_height = usable.h * 9 / 10 / (160 * ASPECT_H);
    return std::max(1, std::min(by_width, by_height));
  }

  void handle(const SDL_Event& event) {
    switch (event.type) {
      case SDL_QUIT:
        closed_ = true;
        break;
      case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_CLOSE) closed_ = true;
        if (event.window.event == SDL_WINDOWEVENT_EXPOSED || event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
          draw();
        }
        break;
      case SDL_KEYDOWN: {
        std::optional<KeyEvent> key =
            key_from_press(event.key.keysym.sym, event.key.keysym.scancode, event.key.keysym.mod);
        // A whole key has no text of its own: text arriving before the next
        // press (Alt+letter on some systems) is not typed again.
        text_belongs_to_key_ = key.has_value();
        text_scan_code_ = pc_scan_code(event.key.keysym.scancode);
        if (key) keys_.push_back(*key);
        break;
      }
      case SDL_TEXTINPUT:
        if (!text_belongs_to_key_) {
          for (const KeyEvent& key : keys_from_text(event.text.text, text_scan_code_)) keys_.push_back(key);
        }
        break;
      default:
        break;
    }
  }

  // Ends the program once, as leaving from the main menu would; the program's
  // own way out may still show the screen afterwards.
  void end_if_closed() {
    if (closed_ && !exit_thrown_) {
      exit_thrown_ = true;
      throw ProgramExit{0};
    }
  }

  // The picture scaled by whole pixels to just above the window's size, then
  // smoothed down to it: sharp pixels of even size at any window size.
  void draw() {
    if (renderer_ == nullptr) return;
    render();
    SDL_RenderPresent(renderer_);
  }

  void render() {
    int out_w = 0;
    int out_h = 0;
    SDL_GetRendererOutputSize(renderer_, &out_w, &out_h);
    PicturePlace place = picture_place(out_w, out_h);
    SDL_Rect dest{place.x, place.y, place.w, place.h};

    SDL_Texture* source = nullptr;
    if (shown_ && dest.w > 0 && dest.h > 0) {
      upload();
      source = scale_up(dest.w, dest.h);
    }
    SDL_SetRenderTarget(renderer_, nullptr);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    if (source != nullptr) SDL_RenderCopy(renderer_, source, nullptr, &dest);
  }

  void upload() {
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(frame_, nullptr, &pixels, &pitch) != 0) return;
    for (int y = 0; y < PICTURE_HEIGHT; ++y) {
      auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(pixels) + static_cast<ptrdiff_t>(y) * pitch);
      for (int x = 0; x < PICTURE_WIDTH; ++x) row[x] = picture_.lit(x, y) ? LIT : DARK;
    }
    SDL_UnlockTexture(frame_);
  }

  // The frame enlarged by whole factors to at least w x h, or the frame
  // itself when the renderer cannot draw into textures.
  SDL_Texture* scale_up(int w, int h) {
    if (!SDL_RenderTargetSupported(renderer_)) return frame_;
    int sx = (w + PICTURE_WIDTH - 1) / PICTURE_WIDTH;
    int sy = (h + PICTURE_HEIGHT - 1) / PICTURE_HEIGHT;
    if (scaled_ == nullptr || sx != scaled_sx_ || sy != scaled_sy_) {
      if (scaled_ != nullptr) SDL_DestroyTexture(scaled_);
      scaled_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, PICTURE_WIDTH * sx,
                                  PICTURE_HEIGHT * sy);
      if (scaled_ == nullptr) return frame_;
      SDL_SetTextureScaleMode(scaled_, SDL_ScaleModeLinear);
      scaled_sx_ = sx;
      scaled_sy_ = sy;
    }
    SDL_SetRenderTarget(renderer_, scaled_);
    SDL_RenderCopy(renderer_, frame_, nullptr, nullptr);
    return scaled_;
  }

  std::string title_;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* frame_ = nullptr;       // the picture, one texel a pixel
  SDL_Texture* scaled_ = nullptr;      // the picture enlarged by whole factors
  int scaled_sx_ = 0;
  int scaled_sy_ = 0;
  Picture picture_{};                  // the screen as last shown
  bool shown_ = false;                 // the program has shown its screen
  NoteFontTable note_font_{};          // glyphs of codes 128-255
  std::deque<KeyEvent> keys_;          // keys pressed, not yet taken
  bool text_belongs_to_key_ = false;   // the last press was a whole key
  uint8_t text_scan_code_ = 0;         // scan code of the key whose text is due
  std::optional<EndingSignals> ending_;  // ending signals caught while the window is open
  std::optional<EndingWatch> watch_;     // wakes the event wait when one comes
  bool closed_ = false;                // the user closed the window
  bool exit_thrown_ = false;           // the program has been told to end
};

}  // namespace

std::unique_ptr<WindowDevices> window_open(const char* title) { return std::make_unique<SdlWindow>(title); }
