#!/usr/bin/env bash
# Installs every Debian package that the build, the tool and the tests need.
# This is the one list of them; apt-get runs only when something is missing.
set -euo pipefail

packages=(
  # toolchain
  cmake ninja-build g++ pkg-config ccache binutils
  # Qt 5.15 and Qwt
  qtbase5-dev qtbase5-dev-tools libqt5sql5-sqlite libqt5svg5-dev
  qttools5-dev qttools5-dev-tools libqt5serialport5-dev qttranslations5-l10n
  libqwt-qt5-dev
  # device link
  libcurl4-openssl-dev
  # peers and tools the tests run
  sqlite3 libsqlite3-dev socat libmodbus-dev mbpoll libxml2-utils python3 python3-pyqt5
  python3-crcmod xvfb xauth xdotool xclip coreutils diffutils xxd
  # simulated device servers: Modbus peers for malformed, split and timed frames
  python3-pymodbus python3-serial python3-serial-asyncio
  # fuzzing (scripts/fuzz.sh): clang with libFuzzer and the sanitizers
  clang libclang-rt-14-dev
  # device link: srecord (srec_cat, srec_info, srec_cmp) reads and writes the firmware images
  srecord
  # device link: the FTP peer of the firmware-update script and the benchmark's reference client
  python3-pyftpdlib curl
  # the fonts the tests draw and measure texts with (the extra package holds the
  # oblique face that italic comment text is drawn in); compare for the goldens
  fonts-dejavu-core fonts-dejavu-extra imagemagick poppler-utils qpdf
  # block runtime: numpy (curve peer), valgrind (callgrind counts), zlib (CRC-32)
  python3-numpy valgrind zlib1g-dev
  # time blocks: scipy (filter peer), libfaketime and tzdata (wall-clock timers)
  python3-scipy faketime tzdata
  # benchmarks
  libbenchmark-dev
  # simulated device: ip (iproute2) and unshare (util-linux) make the network namespace of the interface test
  iproute2 util-linux
  # block help: html5lib parses the exported manual, pngcheck its block pictures
  python3-html5lib pngcheck
  # simulated display: PIL probes the painted pictures independently of Qt
  python3-pil
  # HMI editor: Qt's TGA and TIFF readers for picture import
  qt5-image-formats-plugins
  # operating instructions: Markdown chapters to HTML, HTML to PDF (paged media, contents)
  python3-markdown weasyprint
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q '^install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Installing: ${missing[*]}"
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
  sudo_cmd=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
