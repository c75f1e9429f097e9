#!/usr/bin/env bash
# validate-metadata.sh <desktop entry> <metainfo> <version>
# The desktop entry and the AppStream metadata as software centres read them:
# no error, warning or hint from either validator, and a release entry for the
# version being built.
set -euo pipefail
desktop=$1 metainfo=$2 version=$3
status=0

report=$(desktop-file-validate "$desktop" 2>&1) || status=1
if [ -n "$report" ]; then
  echo "$report"
  status=1
fi

# Pedantic notes aside, every remark counts: errors, warnings and infos.
if ! report=$(appstreamcli validate --no-net --strict --no-color "$metainfo" 2>&1); then
  echo "$report"
  status=1
fi

if ! grep -q "<release version=\"$version\"" "$metainfo"; then
  echo "$metainfo: no release entry for version $version"
  status=1
fi
exit $status
