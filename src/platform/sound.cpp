#include "sound.h"

#include <windows.h>

#include "late_libraries.h"
#include "text.h"

namespace zorvik {

// SND_NODEFAULT: a missing file stays silent instead of playing the
// system's default sound.
void SystemSound::PlayLooping(std::string_view path) {
  late::PlaySoundW(Widen(path).c_str(), SND_FILENAME | SND_LOOP | SND_ASYNC | SND_NODEFAULT);
}

void SystemSound::PlayOnce(std::string_view path) {
  late::PlaySoundW(Widen(path).c_str(), SND_FILENAME | SND_SYNC | SND_NODEFAULT);
}

void SystemSound::Stop() { late::PlaySoundW(nullptr, 0); }

}  // namespace zorvik
