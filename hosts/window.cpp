/*
 * Shows the program's text screen in an SDL window and feeds the window's keys and mouse back into
 * the Platform's queues. Idle is the usual round: Present draws what has changed, the thread
 * sleeps until an event or the time limit, and Pump translates the events that came. Start must
 * succeed first; until then these calls return at once. Sound runs beside this: Tone and Silence
 * store a frequency that AudioCallback picks up on SDL's audio thread. Stop takes everything down
 * and may be called repeatedly.
 */
#include "hosts/window.h"

#include <SDL.h>

#ifndef _WIN32
#include <fcntl.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <optional>
#include <span>
#include <string_view>

#include "hosts/key_map.h"
#include "platform/keys.h"
#include "platform/typed_keys.h"

namespace velmarik {

namespace {

// A repaint of the whole picture costs a few milliseconds with a software renderer: at most 30 a second
// keep a thinking program's changes live without slowing its search much.
constexpr int kPaintIntervalMs = 33;
// About an eighth of the 16-bit full scale of 32767, as a square wave sounds loud for its peak.
constexpr int kToneAmplitude = 4000;

// ALSA writes its complaints about a machine without a sound device (eight lines of them) straight to
// standard error, the terminal the window was started from: standard error goes nowhere while the device
// is looked for.
class QuietStderr {
  public:
    QuietStderr() {
#ifndef _WIN32
        // Text buffered before this point must still reach the real standard error.
        std::fflush(stderr);
        Saved = dup(STDERR_FILENO);
        const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
        // Redirects only when the copy was made, since without it the destructor could not bring
        // standard error back.
        if (Saved >= 0 && null >= 0) dup2(null, STDERR_FILENO);
        if (null >= 0) close(null);
#endif
    }
    ~QuietStderr() {
#ifndef _WIN32
        if (Saved < 0) return;
        // Flushed while the descriptor still leads to /dev/null, so that buffered complaints do
        // not surface after the switch back.
        std::fflush(stderr);
        dup2(Saved, STDERR_FILENO);
        close(Saved);
#endif
    }
    // A copy would restore and close the same saved descriptor a second time.
    QuietStderr(const QuietStderr&) = delete;
    QuietStderr& operator=(const QuietStderr&) = delete;

  private:
    int Saved = -1;
};

// SDL's names of the keys without text; what they give is in the hosts' shared table (key_map.h).
struct SdlNamedKey {
    SDL_Keycode Sym;
    std::string_view Name;
};

constexpr SdlNamedKey kSdlNamedKeys[] = {
    {SDLK_RETURN, "Enter"},   {SDLK_KP_ENTER, "Enter"},
    {SDLK_RETURN2, "Enter"},  {SDLK_BACKSPACE, "Backspace"},
    {SDLK_TAB, "Tab"},        {SDLK_ESCAPE, "Escape"},
    {SDLK_UP, "ArrowUp"},     {SDLK_DOWN, "ArrowDown"},
    {SDLK_LEFT, "ArrowLeft"}, {SDLK_RIGHT, "ArrowRight"},
    {SDLK_HOME, "Home"},      {SDLK_END, "End"},
    {SDLK_PAGEUP, "PageUp"},  {SDLK_PAGEDOWN, "PageDown"},
    {SDLK_INSERT, "Insert"},  {SDLK_DELETE, "Delete"},
    {SDLK_F1, "F1"},          {SDLK_F2, "F2"},
    {SDLK_F3, "F3"},          {SDLK_F4, "F4"},
    {SDLK_F5, "F5"},          {SDLK_F6, "F6"},
    {SDLK_F7, "F7"},          {SDLK_F8, "F8"},
    {SDLK_F9, "F9"},          {SDLK_F10, "F10"},
    {SDLK_F11, "F11"},        {SDLK_F12, "F12"},
};

}  // namespace

WindowHost::~WindowHost() {
    Stop();
}

bool WindowHost::Start(std::string& error) {
    if (Window != nullptr) return true;
    // Nearest-pixel scaling keeps the glyph edges sharp. SDL reads the hint when a texture is
    // created, so it has to be set before the first Paint.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
    // Otherwise SDL_Init would catch SIGINT and SIGTERM and turn them into SDL_QUIT events.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        error = std::string("cannot open a window: ") + SDL_GetError() + " (no display?)";
        SDL_Quit();
        return false;
    }
    // Without a display SDL falls back to drivers that draw nowhere; those only when asked for by name.
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    const bool nowhere =
        driver != nullptr && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0 ||
                              std::strcmp(driver, "evdev") == 0);
    if (nowhere && (asked == nullptr || std::strcmp(asked, driver) != 0)) {
        error = "cannot open a window: no display (DISPLAY and WAYLAND_DISPLAY are not set)";
        SDL_Quit();
        return false;
    }
    // The largest whole scale whose window fits in nine tenths of the usable desktop: 1920 x 1040
    // gives min(1728 / 640, 936 / 400) = 2, a window of 1280 x 800. A smaller desktop, or one
    // whose bounds cannot be read, gets 1.
    SDL_Rect usable{0, 0, 0, 0};
    ScaleFactor = 1;
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0)
        ScaleFactor = std::max(1, std::min(usable.w * 9 / 10 / 640, usable.h * 9 / 10 / 400));
    Window = SDL_CreateWindow("Velmarik 5.01", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                              640 * ScaleFactor, 400 * ScaleFactor, SDL_WINDOW_RESIZABLE);
    if (Window != nullptr) Renderer = SDL_CreateRenderer(Window, -1, 0);
    if (Renderer == nullptr && Window != nullptr)
        Renderer = SDL_CreateRenderer(Window, -1, SDL_RENDERER_SOFTWARE);
    if (Window == nullptr || Renderer == nullptr) {
        // The message is taken before Stop, whose SDL calls could replace it.
        error = std::string("cannot open a window: ") + SDL_GetError();
        Stop();
        return false;
    }
    // Together with the logical size set in Paint, this enlarges the picture by whole factors and
    // leaves a border in a window of any other size.
    SDL_RenderSetIntegerScale(Renderer, SDL_TRUE);
    SDL_StartTextInput();

    // Makes the first Present paint regardless of the time limit.
    Shown.Painted = false;
    return true;
}

void WindowHost::Stop() {
    // Closed first: once this returns, the callback, which reads this object, no longer runs.
    // Clearing AudioTried lets a window started later look for a device again.
    if (AudioDevice != 0) SDL_CloseAudioDevice(AudioDevice);
    AudioDevice = 0;
    AudioTried = false;
    if (Texture != nullptr) SDL_DestroyTexture(Texture);
    if (Renderer != nullptr) SDL_DestroyRenderer(Renderer);
    if (Window != nullptr) {
        SDL_DestroyWindow(Window);
        SDL_Quit();
    }
    Texture = nullptr;
    Renderer = nullptr;
    Window = nullptr;
}

// --- Input ----------------------------------------------------------------------------------------

void WindowHost::PushKeyEvent(Platform& p, std::uint8_t scanCode, std::uint8_t charCode) {
    PushKey(p, scanCode, charCode);
}

// Takes picture coordinates, not window ones: SDL converts mouse events to the logical size that
// Paint sets. A point on the border can fall outside the picture and is pulled to its nearest
// edge. For example, y = 37 becomes unit 18, in text row 2 counted from 0.
void WindowHost::PushMouse(Platform& p, int x, int y, int buttons, bool motionOnly) {
    // Driver units are 8 per cell: one per pixel across, one per two pixel rows down.
    const int unitX = std::clamp(x, 0, kScreenColumns * 8 - 1);
    const int unitY = std::clamp(y / 2, 0, kScreenRows * 8 - 1);
    // Plain motion only moves the pointer; it must not crowd out a press or release.
    if (motionOnly && p.Mouse.PendingCount > kMouseQueueSize / 2) return;
    PushMouseState(p, unitX, unitY, buttons);
}

void WindowHost::Pump(Platform& p) {
    if (Window == nullptr) return;
    SDL_Event e;
    while (SDL_PollEvent(&e) != 0) {
        switch (e.type) {
            case SDL_QUIT:
                // Closing the window ends the program as Ctrl+C in an entry does.
                PushKeyEvent(p, keys::ScanCodeOf('C'), keys::kCtrlC);
                QuitQueued = true;
                break;
            case SDL_KEYDOWN: {
                const SDL_Keycode sym = e.key.keysym.sym;
                const Uint16 mod = e.key.keysym.mod;
                const bool ctrl = (mod & KMOD_CTRL) != 0;
                // Right Alt together with KMOD_MODE is AltGr, which types characters on many
                // layouts and so does not count as Alt.
                const bool alt = (mod & KMOD_LALT) != 0 || ((mod & KMOD_RALT) != 0 && (mod & KMOD_MODE) == 0);
                // SDL sends a key press before the text it types, so the flag set here decides
                // about the text event that follows. Each press starts afresh, or a combination
                // that gave no text would swallow the next letter.
                SkipText = false;
                const NamedKey* named = nullptr;
                for (const SdlNamedKey& k : kSdlNamedKeys)
                    if (k.Sym == sym) named = FindNamedKey(k.Name);
                if (named != nullptr) {
                    // Shift+Tab keeps Tab's scan code but carries character 0, which tells it
                    // apart from plain Tab.
                    const bool shiftTab = named->ScanCode == keys::kTab && (mod & KMOD_SHIFT) != 0;
                    PushKeyEvent(p, named->ScanCode, shiftTab ? 0 : named->CharCode);
                    break;
                }
                if (sym == SDLK_PAUSE && ctrl) {
                    PushKeyEvent(p, 0, 0);  // Ctrl+Break
                    break;
                }
                // Plain typing passes by here and arrives as SDL_TEXTINPUT, where the keyboard
                // layout has been applied.
                if (sym > 0 && sym < 128 && (ctrl || alt)) {
                    std::uint8_t scan = 0, ch = 0;
                    const Combination given =
                        TranslateKeyCombination(static_cast<int>(sym), ctrl, alt, scan, ch);
                    if (given == Combination::kKey) PushKeyEvent(p, scan, ch);
                    // Only kText lets the text event through. After kKey it would enter the same
                    // key twice; any other result drops the key altogether.
                    SkipText = given != Combination::kText;
                }
                break;
            }
            case SDL_TEXTINPUT: {
                if (SkipText) {
                    SkipText = false;
                    break;
                }
                const auto* text = reinterpret_cast<const std::uint8_t*>(e.text.text);
                std::span<const std::uint8_t> bytes(text, std::strlen(e.text.text));
                // One event can hold several characters, for instance from an input method; each
                // becomes a key of its own, and those without a key are passed over.
                while (!bytes.empty()) {
                    char32_t ch = 0;
                    bytes = bytes.subspan(DecodeUtf8(bytes, ch));
                    if (const std::optional<KeyPress> key = TextKey(ch); ch != 0 && key)
                        PushKeyEvent(p, key->ScanCode, key->CharCode);
                }
                break;
            }
            case SDL_MOUSEMOTION:
                PushMouse(p, e.motion.x, e.motion.y, MouseButtons, true);
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP: {
                int bit = e.button.button == SDL_BUTTON_LEFT     ? 1
                          : e.button.button == SDL_BUTTON_RIGHT  ? 2
                          : e.button.button == SDL_BUTTON_MIDDLE ? 4
                                                                 : 0;
                if (bit == 0) break;
                // The mask holds all buttons now down: left held is 1, pressing right makes it 3,
                // releasing left leaves 2. Motion events reuse it.
                MouseButtons = e.type == SDL_MOUSEBUTTONDOWN ? MouseButtons | bit : MouseButtons & ~bit;
                PushMouse(p, e.button.x, e.button.y, MouseButtons, false);
                break;
            }
            // The window's contents may be lost or the wrong size although the program's screen is
            // unchanged, so the next Present must paint.
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_EXPOSED ||
                    e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
                    Shown.Painted = false;
                break;
            default:
                break;
        }
    }
    // After the window is closed, Ctrl+C is queued again whenever the key queue is found empty, so
    // a program that swallowed the first one meets another at its next read.
    if (QuitQueued && p.Keys.Count == 0) PushKeyEvent(p, keys::ScanCodeOf('C'), keys::kCtrlC);
}

void WindowHost::Idle(Platform& p, int maxMs) {
    if (Window == nullptr) return;
    Present(p);
    // With no event to fill in, SDL leaves the event in its queue for Pump. The lower bound
    // matters: 0 would make the caller's loop spin, and -1 would wait without end.
    SDL_WaitEventTimeout(nullptr, std::max(1, maxMs));
    Pump(p);
}

// --- Output ---------------------------------------------------------------------------------------

void WindowHost::Paint(const Platform& p, BlinkPhase blink) {
    RenderScreen(p, Image, blink);
    // The texture lives as long as the picture keeps its size; a change of size needs a new
    // texture and a new logical size, which mouse coordinates follow too.
    if (Texture == nullptr || TextureWidth != Image.Width || TextureHeight != Image.Height) {
        if (Texture != nullptr) SDL_DestroyTexture(Texture);
        Texture = SDL_CreateTexture(Renderer, SDL_PIXELFORMAT_RGB24, SDL_TEXTUREACCESS_STREAMING, Image.Width,
                                    Image.Height);
        TextureWidth = Image.Width;
        TextureHeight = Image.Height;
        SDL_RenderSetLogicalSize(Renderer, Image.Width, Image.Height);
    }
    if (Texture == nullptr) return;
    // The row length is in bytes, three per pixel: 1920 for a picture 640 wide.
    SDL_UpdateTexture(Texture, nullptr, Image.Pixels.data(), Image.Width * 3);
    SDL_SetRenderDrawColor(Renderer, 0, 0, 0, 255);
    // Clearing also blackens the border that the picture does not cover.
    SDL_RenderClear(Renderer);
    SDL_RenderCopy(Renderer, Texture, nullptr, nullptr);
    SDL_RenderPresent(Renderer);
}

void WindowHost::Present(const Platform& p) {
    if (Window == nullptr) return;
    const std::int64_t now = MonotonicMs();
    // Returns before TakePicture, which updates Shown: a change skipped here is still found later.
    // After a paint at 1000 ms, calls up to 1032 do nothing and the one at 1033 looks again.
    if (Shown.Painted && now - LastPaintMs < kPaintIntervalMs) return;
    const PictureUpdate u = TakePicture(Shown, p, now);
    if (!u.Changed) return;
    // The system's cursor is hidden while the program shows a pointer of its own, so that two are
    // not seen.
    if (u.PointerChanged) SDL_ShowCursor(u.Pointer ? SDL_DISABLE : SDL_ENABLE);
    LastPaintMs = now;
    Paint(p, u.Blink);
}

bool WindowHost::ReadWindowPixels(PixelImage& image) const {
    if (Renderer == nullptr) return false;
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(Renderer, &w, &h) != 0 || w <= 0 || h <= 0) return false;
    image.Width = w;
    image.Height = h;
    image.Pixels.assign(ToSize(w * h), Rgb{});
    return SDL_RenderReadPixels(Renderer, nullptr, SDL_PIXELFORMAT_RGB24, image.Pixels.data(), w * 3) == 0;
}

// --- The speaker ----------------------------------------------------------------------------------

void FillSquareWave(std::int16_t* samples, int count, int hertz, int rate, double& phase) {
    // The phase is the position within one cycle, from 0 up to 1, high in the first half. It
    // carries over between buffers, so a tone runs on without a click where they meet. At 11025 Hz
    // and a rate of 44100 the step is 0.25: two samples high, two low. The single subtraction
    // needs hertz to be no more than rate.
    if (hertz <= 0 || rate <= 0) {
        std::fill(samples, samples + count, std::int16_t{0});
        phase = 0;
        return;
    }
    const double step = static_cast<double>(hertz) / rate;
    for (int i = 0; i < count; ++i) {
        samples[i] = static_cast<std::int16_t>(phase < 0.5 ? kToneAmplitude : -kToneAmplitude);
        phase += step;
        if (phase >= 1) phase -= 1;
    }
}

void WindowHost::AudioCallback(void* self, std::uint8_t* stream, int length) {
    auto* host = static_cast<WindowHost*>(self);
    auto* samples = reinterpret_cast<std::int16_t*>(stream);
    // The length is in bytes and a sample is one 16-bit mono value. SDL converts if the device
    // wants another format, as OpenAudio allows only the rate to differ.
    const int count = length / 2;
    const int hertz = host->Hertz.load(std::memory_order_relaxed);
    FillSquareWave(samples, count, hertz, host->AudioRate, host->Phase);
}

void WindowHost::OpenAudio() {
    // Set before the attempt, so that a failure is not repeated, with its message, at each tone.
    AudioTried = true;
    // The speaker; a machine without sound plays without it, and says so once.
    {
        const QuietStderr quiet;
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
            SDL_AudioSpec want{}, have{};
            want.freq = 44100;
            want.format = AUDIO_S16SYS;
            want.channels = 1;
            want.samples = 512;
            want.callback = AudioCallback;
            want.userdata = this;
            AudioDevice = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
            // The device opens paused, so the rate is in place before the callback first runs.
            if (AudioDevice != 0) AudioRate = have.freq;
        }
    }
    if (AudioDevice == 0) {
        // Printed outside the block above, where standard error is real again.
        std::fprintf(stderr, "velmarik: no sound (%s): the window plays without it\n", SDL_GetError());
        return;
    }
    SDL_PauseAudioDevice(AudioDevice, 0);
}

void WindowHost::Tone(Platform& p, int hertz) {
    (void)p;
    // The device is opened at the first tone, so a session without sound never touches it.
    if (!AudioTried && Window != nullptr) OpenAudio();
    Hertz.store(std::clamp(hertz, 0, 20000), std::memory_order_relaxed);
}

void WindowHost::Silence(Platform& p) {
    (void)p;
    // The device keeps running; the callback fills its buffers with zeros and resets the phase.
    Hertz.store(0, std::memory_order_relaxed);
}

}  // namespace velmarik
