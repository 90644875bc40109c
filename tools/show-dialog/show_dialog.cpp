// show-dialog: loads Vantrell.dll as a host does, shows the settings dialog of one effect with
// the settings enabled, and writes a picture of the window to a BMP file.
//
//   show-dialog [--module Vantrell.dll] [--block N] [--out dialog.bmp] [--wait MS]
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "host/effect_host.h"
#include "host/module.h"

namespace {

struct Options {
  std::string module = "Vantrell.dll";  // the module to load
  int32_t blockLength = 1024;           // the host's block length
  std::string out = "dialog.bmp";       // where the picture goes
  DWORD waitMs = 500;                   // how long the window is shown before the picture
};

bool ParseOptions(int argc, char** argv, Options* options) {
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string name = argv[i];
    const char* value = argv[i + 1];
    if (name == "--module") {
      options->module = value;
    } else if (name == "--block") {
      options->blockLength = std::atoi(value);
    } else if (name == "--out") {
      options->out = value;
    } else if (name == "--wait") {
      options->waitMs = static_cast<DWORD>(std::atoi(value));
    } else {
      return false;
    }
  }
  return argc % 2 == 1;
}

void PumpFor(DWORD milliseconds) {
  const DWORD start = GetTickCount();
  MSG message;
  while (GetTickCount() - start < milliseconds) {
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&message);
      DispatchMessageA(&message);
    }
    Sleep(10);
  }
}

// Writes the window's area of the display, frame and caption included, as a 24-bit bottom-up
// BMP.
bool WriteWindowPicture(HWND window, const std::string& path) {
  RECT rect;
  GetWindowRect(window, &rect);
  const int width = rect.right - rect.left;
  const int height = rect.bottom - rect.top;
  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, width, height);
  HGDIOBJ previous = SelectObject(memory, bitmap);
  // What the display shows, so every control is drawn as the user sees it.
  BitBlt(memory, 0, 0, width, height, screen, rect.left, rect.top, SRCCOPY);
  SelectObject(memory, previous);

  BITMAPINFOHEADER info{};
  info.biSize = sizeof info;
  info.biWidth = width;
  info.biHeight = height;
  info.biPlanes = 1;
  info.biBitCount = 24;
  info.biCompression = BI_RGB;
  const int stride = (width * 3 + 3) & ~3;
  std::vector<unsigned char> pixels(static_cast<size_t>(stride) * height);
  GetDIBits(memory, bitmap, 0, height, pixels.data(), reinterpret_cast<BITMAPINFO*>(&info),
            DIB_RGB_COLORS);
  DeleteObject(bitmap);
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);

  BITMAPFILEHEADER file{};
  file.bfType = 0x4D42;
  file.bfOffBits = sizeof file + sizeof info;
  file.bfSize = file.bfOffBits + static_cast<DWORD>(pixels.size());
  FILE* out = std::fopen(path.c_str(), "wb");
  if (!out) return false;
  const bool written = std::fwrite(&file, sizeof file, 1, out) == 1 &&
                       std::fwrite(&info, sizeof info, 1, out) == 1 &&
                       std::fwrite(pixels.data(), 1, pixels.size(), out) == pixels.size();
  return std::fclose(out) == 0 && written;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (!ParseOptions(argc, argv, &options)) {
    std::fprintf(stderr,
                 "usage: show-dialog [--module DLL] [--block N] [--out FILE.bmp] [--wait MS]\n");
    return 2;
  }
  host::Module module(options.module);
  if (!module.IsLoaded()) {
    std::fprintf(stderr, "show-dialog: %s: %s\n", options.module.c_str(), module.Error().c_str());
    return 1;
  }
  host::HostSettings settings;
  settings.blockLength = options.blockLength;
  settings.inputFormat = MakePinFormat(kPinPlayBuffer, options.blockLength);
  settings.outputFormat = MakePinFormat(kPinPlayBuffer, options.blockLength);
  host::EffectHost effect(module, settings);
  HWND dialog = static_cast<HWND>(effect.GetWindowHandle());
  if (!dialog) {
    std::fprintf(stderr, "show-dialog: the effect has no settings window\n");
    return 1;
  }
  effect.NotifyState(1, 1);  // let the user change the settings, as a host does
  ShowWindow(dialog, SW_SHOW);
  UpdateWindow(dialog);
  PumpFor(options.waitMs);
  if (!WriteWindowPicture(dialog, options.out)) {
    std::fprintf(stderr, "show-dialog: cannot write %s\n", options.out.c_str());
    return 1;
  }
  std::printf("%s\n", options.out.c_str());
  return 0;
}
