#!/usr/bin/env bash
# Fetches Debian's own lzo2 source package (upstream sources with Debian's patches applied)
# into DEST, for the native32 and Windows builds, which compile LZO from source; called by
# install-deps.sh.
#
#   fetch-lzo-source.sh DEST
#
# Adds a deb-src entry for this machine's Debian suite when none is configured.
# Does nothing when DEST already holds the sources.
set -euo pipefail

die() { echo "fetch-lzo-source: $*" >&2; exit 1; }

[[ $# -eq 1 ]] || die "usage: fetch-lzo-source.sh DEST"
dest="$1"
have_sources() { [[ -f "$dest/src/lzo1x_1.c" && -f "$dest/include/lzo/lzo1x.h" ]]; }
have_sources && exit 0

command -v dpkg-source >/dev/null || die "dpkg-source is missing (install dpkg-dev)"

# One apt-get update or source download at a time on this machine.
exec 9>"${TMPDIR:-/tmp}/kovra-apt.lock"
flock -w 900 9 || die "timed out waiting for another lzo2 download"
have_sources && exit 0

deb_src_configured() {
  grep -Eqs '^[[:space:]]*deb-src[[:space:]]' /etc/apt/sources.list /etc/apt/sources.list.d/*.list ||
    grep -Eqs '^[[:space:]]*Types:.*deb-src' /etc/apt/sources.list.d/*.sources
}

add_deb_src() {
  local suite uri keyring entry=/etc/apt/sources.list.d/kovra-deb-src.sources
  [[ $(id -u) -eq 0 ]] || die "no deb-src entry in the apt sources, and only root can add one"
  suite="$(. /etc/os-release && echo "${VERSION_CODENAME:-}")"
  [[ -n "$suite" ]] || die "cannot tell this machine's Debian suite from /etc/os-release"
  uri="$(sed -n 's/^URIs:[[:space:]]*\([^[:space:]]*\).*/\1/p' /etc/apt/sources.list.d/debian.sources 2>/dev/null | head -n1)"
  [[ -n "$uri" ]] || uri="$(sed -n 's/^deb[[:space:]]\+\(\[[^]]*\][[:space:]]\+\)\?\([^[:space:]]*\).*/\2/p' /etc/apt/sources.list 2>/dev/null | head -n1)"
  [[ -n "$uri" ]] || uri=http://deb.debian.org/debian
  keyring=/usr/share/keyrings/debian-archive-keyring.gpg
  echo "fetch-lzo-source: adding $entry ($uri $suite)" >&2
  {
    echo "Types: deb-src"
    echo "URIs: $uri"
    echo "Suites: $suite"
    echo "Components: main"
    [[ -f "$keyring" ]] && echo "Signed-By: $keyring"
  } >"$entry"
}

if ! apt-cache showsrc lzo2 2>/dev/null | grep -q '^Package: lzo2$'; then
  deb_src_configured || add_deb_src
  [[ $(id -u) -eq 0 ]] || die "apt's source lists lack lzo2; run 'apt-get update' as root"
  apt-get update -qq || die "apt-get update failed"
fi

mkdir -p "$(dirname "$dest")"
work="$(mktemp -d "$dest.download.XXXXXX")"
trap 'rm -rf "$work"' EXIT
(cd "$work" && apt-get source -qq -o APT::Sandbox::User=root --only-source lzo2 >/dev/null) ||
  die "apt-get source lzo2 failed"
unpacked="$(find "$work" -mindepth 1 -maxdepth 1 -type d -name 'lzo2-*' | head -n1)"
[[ -n "$unpacked" ]] || die "apt-get source lzo2 unpacked nothing"
rm -rf "$dest"
mv "$unpacked" "$dest"
have_sources || die "$dest lacks the expected LZO sources"
echo "fetch-lzo-source: lzo2 sources in $dest" >&2
