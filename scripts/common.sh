# Shared by run.sh and test.sh: the Debian packages the project needs, installed only when one
# is missing, and the build into build/.

# What the programs need to build and run: run.sh installs these alone. gerbv brings the
# library that talvoren-gerber links, whose headers want GTK 2's and cairo's.
TALVOREN_PROGRAM_PACKAGES=(
  cmake g++ make pkg-config
  qt6-base-dev qt6-translations-l10n
  gerbv libgtk2.0-dev libcairo2-dev
)

# What the tests, benchmarks, fuzz runs and the package check add; test.sh installs both lists.
# kicad and kicad-demos plot real boards at test time (tests/board, with Debian's /usr/bin/python3).
TALVOREN_TEST_PACKAGES=(
  clang-format
  libgtest-dev libgmock-dev libbenchmark-dev
  imagemagick socat poppler-utils potrace hp2xx python3-ezdxf linuxcnc-uspace
  qt6-gtk-platformtheme
  netpbm time util-linux
  kicad kicad-demos
  clang clang-tidy libclang-rt-14-dev gcovr
  xvfb xauth
  lintian dpkg-dev fakeroot python3-debian
)

# install_missing_packages [program]: every package, or with "program" only the programs' own.
install_missing_packages() {
  local wanted=("${TALVOREN_PROGRAM_PACKAGES[@]}")
  [ "${1:-all}" = program ] || wanted+=("${TALVOREN_TEST_PACKAGES[@]}")
  local missing=()
  local p
  for p in "${wanted[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  ((${#missing[@]} == 0)) && return 0
  echo "Installiere: ${missing[*]}"
  local sudo=()
  [ "$(id -u)" -eq 0 ] || sudo=(sudo)
  "${sudo[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq "${missing[@]}"
}

# How many jobs run side by side in builds, test runs, clang-tidy and fuzzing: JOBS when it is
# set, else every core. Exported, so that the scripts started from here keep to it too.
if [ -z "${JOBS:-}" ]; then
  JOBS=$(nproc)
elif ! [[ $JOBS =~ ^[1-9][0-9]*$ ]]; then
  echo "JOBS muss eine ganze Zahl ab 1 sein, nicht „$JOBS“" >&2
  exit 2
fi
export JOBS

# build_into DIR [cmake options...]
build_into() {
  local dir=$1
  shift
  cmake -S . -B "$dir" -DTALVOREN_WERROR=ON "$@" >/dev/null
  cmake --build "$dir" -j"$JOBS"
}
