# Shared by run.sh and test.sh: the Debian packages the project needs, installed only when one
# is missing, and the build into build/.

TALVOREN_PACKAGES=(
  cmake g++ make pkg-config clang-format
  libgtest-dev libgmock-dev libbenchmark-dev
  qt6-base-dev qt6-translations-l10n
  imagemagick socat poppler-utils potrace hp2xx python3-ezdxf gerbv linuxcnc-uspace
  netpbm time
  clang libclang-rt-14-dev
  xvfb xauth
)

install_missing_packages() {
  local missing=()
  local p
  for p in "${TALVOREN_PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  ((${#missing[@]} == 0)) && return 0
  echo "Installiere: ${missing[*]}"
  local sudo=()
  [ "$(id -u)" -eq 0 ] || sudo=(sudo)
  "${sudo[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq "${missing[@]}"
}

# build_into DIR [cmake options...]
build_into() {
  local dir=$1
  shift
  cmake -S . -B "$dir" -DTALVOREN_WERROR=ON "$@" >/dev/null
  cmake --build "$dir" -j"$(nproc)"
}
