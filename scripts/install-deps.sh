#!/usr/bin/env bash
# Installs every Debian package that building, running and testing Velmor need.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config git
  qt6-base-dev qt6-base-dev-tools qt6-qpa-plugins libgl-dev
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  libsqlite3-dev sqlite3 libssl-dev libarchive-dev p7zip-full
  libjemalloc-dev  # the program's allocator (threads hand each other many small strings)
  libxlsxwriter-dev python3-openpyxl # the XLSX export; its test reads the workbook back
  zlib1g-dev  # CRC32 of the RAR headers (the UnRAR layer and its test fixtures)
  qt6-multimedia-dev  # the search panel plays its after-search sound through QMediaPlayer
  gstreamer1.0-plugins-good  # ...whose back end decodes WAV and MP3 with these
  desktop-file-utils fonts-dejavu-core
  appstream dpkg-dev file  # the package check: appstreamcli validate; cpack's DEB needs dpkg-shlibdeps and file
  adwaita-icon-theme libqt6svg6 # the command bars' icons: the theme's SVG images through Qt's SVG plug-ins
  libglib2.0-bin  # gio: the trash test checks that files trashed by the desktop and by us share one trash
  gvfs gvfs-daemons dbus-daemon  # ...and reads and restores ours through gio's trash:// (on a bus of its own)
  sound-theme-freedesktop sox libsox-fmt-base libsox-fmt-mp3  # the default sounds, made into MP3 by the build
  libchromaprint-tools # fpcalc, the audio fingerprinter the start-up checks for
  # pictures, EXIF and media information; Qt's TIFF and WebP readers
  libfreeimage-dev libheif-dev libexiv2-dev libmediainfo-dev qt6-image-formats-plugins
  libwmf-dev libemf2svg-dev qt6-svg-dev  # WMF and EMF pictures, drawn through SVG
  # the picture benchmark's peer, and its JPEG tools
  findimagedupes libjpeg-turbo-progs
  # the benchmark test compares the duplicate groups against it
  jdupes
  # the update tests make their loopback certificate; the download benchmark compares with curl
  openssl curl
  # the preview: its web view, players and their test display
  qt6-webengine-dev libqt6webenginecore6-bin gstreamer1.0-libav
  libvlc-dev vlc-plugin-base vlc-plugin-video-output
  xvfb xauth libgl1-mesa-dri
  openbox  # a window manager on the test display: windows have frames only under one
  imagemagick  # preview_bench's peer: mogrify -thumbnail
  libreoffice-writer python3-uno  # the document compare; its test checks the revision marks Writer takes
  xdotool x11-utils  # the end-to-end test: keys and clicks, xwininfo
  clang-format  # git-clang-format: CI checks the format of the changed lines
  ccache  # the build's compiler cache (CMakeLists.txt uses it where found)
  fuse3 fusefat exfat-fuse  # the identity tests mount FAT and exFAT images through FUSE
  exfatprogs  # mkfs.exfat: the exFAT image of the file-system trust tests
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
