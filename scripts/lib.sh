# Shared set-up for the run and test commands: packages, a virtual display,
# and a Wine prefix inside the build tree. Sourced, not run.

ZORVIK_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
ZORVIK_PACKAGES=(cmake make g++ g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 wine wine64
  xvfb xdotool x11-utils imagemagick locales fonts-wqy-microhei fonts-wine
  googletest libgtest-dev libbenchmark-dev clang lld libclang-rt-14-dev fp-utils nsis zip unzip libxml2-utils)

# Installs the Debian packages that are missing (as root), or says what to
# install and stops.
ensure_packages() {
  local missing=() p
  for p in "${ZORVIK_PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  if ((${#missing[@]})); then
    if [ "$(id -u)" -eq 0 ]; then
      echo "Installing: ${missing[*]}"
      apt-get update -q >/dev/null
      DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}" >/dev/null
    else
      echo "Missing Debian packages. Install them with:" >&2
      echo "  sudo apt-get install ${missing[*]}" >&2
      exit 1
    fi
  fi
  # Without the generated Chinese locale Wine silently falls back to code page 1252.
  if ! locale -a 2>/dev/null | grep -qi '^zh_CN\.utf-\?8$'; then
    if [ "$(id -u)" -eq 0 ]; then
      sed -i 's/^# *zh_CN.UTF-8 UTF-8/zh_CN.UTF-8 UTF-8/' /etc/locale.gen
      grep -q '^zh_CN.UTF-8 UTF-8' /etc/locale.gen || echo 'zh_CN.UTF-8 UTF-8' >> /etc/locale.gen
      locale-gen >/dev/null
    else
      echo "The zh_CN.UTF-8 locale is missing. Generate it with:" >&2
      echo "  sudo sed -i 's/^# *zh_CN.UTF-8 UTF-8/zh_CN.UTF-8 UTF-8/' /etc/locale.gen && sudo locale-gen" >&2
      exit 1
    fi
  fi
}

# Starts our own Xvfb on a free display number; sets DISPLAY and ZORVIK_XVFB_PID.
# The screen is as large as the largest Wine desktop a test asks for (see set_dpi).
start_xvfb() {
  local n=90 size=${1:-1024x768}
  while [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ]; do n=$((n + 1)); done
  Xvfb ":$n" -screen 0 "${size}x24" -nolisten tcp >/dev/null 2>&1 &
  ZORVIK_XVFB_PID=$!
  export DISPLAY=":$n"
  local i
  for i in $(seq 50); do xdpyinfo >/dev/null 2>&1 && return 0; sleep 0.1; done
  echo "Xvfb did not start on $DISPLAY" >&2
  return 1
}

# The Wine environment: a prefix of our own, Chinese locale, no Mono/Gecko prompts.
wine_env() {
  export WINEPREFIX=${WINEPREFIX:-$ZORVIK_ROOT/build/windows/wineprefix}
  export WINEDEBUG=-all
  export LANG=zh_CN.UTF-8 LC_ALL=zh_CN.UTF-8
  export WINEDLLOVERRIDES="mscoree,mshtml="
}

# Creates the prefix once: a virtual desktop (title bars, a taskbar with a
# notification area, clean screenshots) and fonts that draw Chinese whole.
prepare_prefix() {
  wine_env
  [ -f "$WINEPREFIX/.zorvik-ready" ] && return 0
  mkdir -p "$WINEPREFIX"
  wineboot -i >/dev/null 2>&1
  local reg="$WINEPREFIX/zorvik-setup.reg"
  {
    printf 'REGEDIT4\r\n\r\n'
    printf '[HKEY_CURRENT_USER\\Software\\Wine\\Explorer]\r\n"Desktop"="Default"\r\n\r\n'
    printf '[HKEY_CURRENT_USER\\Software\\Wine\\Explorer\\Desktops]\r\n"Default"="1024x768"\r\n\r\n'
    printf '[HKEY_CURRENT_USER\\Software\\Wine\\Fonts\\Replacements]\r\n'
    local f
    for f in SimSun 宋体 NSimSun 新宋体 Tahoma "MS Shell Dlg" "MS Shell Dlg 2" "Microsoft YaHei" 微软雅黑 "Segoe UI"; do
      printf '"%s"="WenQuanYi Micro Hei"\r\n' "$f"
    done
  } | iconv -f utf-8 -t gbk > "$reg"
  wine regedit /S "$reg" >/dev/null 2>&1
  # Title-bar buttons are glyphs of the Marlett symbol font, which Wine finds
  # only in the prefix's own Fonts folder; without it they show as "0 1 r".
  cp /usr/share/wine/fonts/marlett.ttf "$WINEPREFIX/drive_c/windows/Fonts/"
  wineserver -w
  touch "$WINEPREFIX/.zorvik-ready"
}

# A persistent wineserver for the run: each program then starts in milliseconds.
start_wineserver() {
  wine_env
  # A server left over from an earlier run of ours would still draw on its old display.
  wineserver -k >/dev/null 2>&1 || true
  wineserver -w
  wineserver -p
  wine cmd /c exit >/dev/null 2>&1 || true
}

# The screen scale the prefix's programs see (96 = 100 %, 144 = 150 %,
# 192 = 200 %); the server restarts so that every program takes it up.
# A larger scale comes with a larger desktop, as it does on real machines:
# 1024x768 at 100 %, 1920x1080 at 150 %, 2560x1600 at 200 %.
set_dpi() {
  wine_env
  local size=1024x768
  case $1 in 144) size=1920x1080 ;; 192) size=2560x1600 ;; esac
  # The programs the last test left ending go first, with their server: a
  # write into a server on its way down can fail.
  stop_wineserver
  wineserver -w
  local attempt
  for attempt in 1 2; do
    wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$1" /f >/dev/null 2>&1 &&
      wine reg add 'HKCU\Software\Wine\Explorer\Desktops' /v Default /d "$size" /f >/dev/null 2>&1 && break
    echo "setting the screen scale to $1 failed (attempt $attempt)" >&2
    [ "$attempt" = 2 ] && return 1
    wineserver -k >/dev/null 2>&1 || true
    wineserver -w
  done
  start_wineserver
}

stop_wineserver() {
  [ -n "${WINEPREFIX:-}" ] && wineserver -k >/dev/null 2>&1 || true
}
