#!/usr/bin/env bash
# Regenerates assets/json/address_city.json and assets/json/address_country.json.
# Installs @etalab/decoupage-administratif into a temporary folder (never into the repository),
# runs both generators and removes the folder again.
#
#   tools/reference-data/regenerate.sh [package version]     (default: the version below)
set -euo pipefail

version="${1:-6.0.0}"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
workdir="$(mktemp -d "${TMPDIR:-/tmp}/quarvo-refdata.XXXXXX")"
trap 'rm -rf "$workdir"' EXIT

npm install --prefix "$workdir" --no-save --no-audit --no-fund --ignore-scripts \
    "@etalab/decoupage-administratif@${version}" >/dev/null
node "$here/make-address-city.mjs" "$workdir/node_modules/@etalab/decoupage-administratif"
node "$here/make-address-country.mjs"
