// The window host: the screen drawn pixel for pixel as a VGA shows it (platform/render.h: 8 x 16 cells
// after the switch to 8-dot cells, the loaded glyphs over the base font, the text palette), scaled by a
// whole factor, with the blink and the text cursor as a VGA shows them; keys and the mouse as the
// terminal host gives them, the speaker as a square wave through SDL audio. Built only with SDL2.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <string>

#include "platform/host.h"
#include "platform/render.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;

namespace velmarik {

// The speaker's sound: a square wave of `hertz` (silence for 0) at `rate` samples a second, going on from
// `phase` (0 to 1 within a period), which it advances.
void FillSquareWave(std::int16_t* samples, int count, int hertz, int rate, double& phase);

class WindowHost : public Host {
  public:
    WindowHost() = default;
    ~WindowHost() override;
    WindowHost(const WindowHost&) = delete;
    WindowHost& operator=(const WindowHost&) = delete;

    // Opens the window; false, with the reason, when there is no display to open it on.
    bool Start(std::string& error) override;
    void Stop() override;

    void Pump(Platform& p) override;
    void Idle(Platform& p, int maxMs) override;
    void Present(const Platform& p) override;
    void Tone(Platform& p, int hertz) override;
    void Silence(Platform& p) override;

    // What the window shows now, at its own size, and the whole factor it is scaled by.
    bool ReadWindowPixels(PixelImage& image) const;
    int Scale() const { return ScaleFactor; }
    // The picture last drawn, before scaling.
    const PixelImage& Picture() const { return Image; }

  private:
    void Paint(const Platform& p, BlinkPhase blink);
    void PushKeyEvent(Platform& p, std::uint8_t scanCode, std::uint8_t charCode);
    void PushMouse(Platform& p, int x, int y, int buttons, bool motionOnly);
    void OpenAudio();
    static void AudioCallback(void* self, std::uint8_t* stream, int length);

    SDL_Window* Window = nullptr;
    SDL_Renderer* Renderer = nullptr;
    SDL_Texture* Texture = nullptr;
    int TextureWidth = 0, TextureHeight = 0;
    int ScaleFactor = 1;
    std::uint32_t AudioDevice = 0;
    bool AudioTried = false;
    int AudioRate = 44100;
    std::atomic<int> Hertz{0};
    double Phase = 0;
    PixelImage Image;
    std::int64_t LastPaintMs = -1000;
    // What the picture was drawn from, to repaint only when something changed.
    ShownPicture Shown;
    bool SkipText = false;    // the key just handled must not come again as text
    bool QuitQueued = false;  // the window was closed
    int MouseButtons = 0;
};

}  // namespace velmarik
