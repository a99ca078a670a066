#!/usr/bin/env node
// Writes assets/json/address_city.json, the commune/postcode list of the city picker, from the
// data folder of the npm package @etalab/decoupage-administratif (see README.md beside this file).
//
//   node tools/reference-data/make-address-city.mjs <package folder> [output file]
//
// One row per (commune, postcode) for every current commune ("commune-actuelle") and every
// municipal arrondissement of Paris, Lyon and Marseille ("arrondissement-municipal"), overseas
// included. Delegated and associated communes are left out: they are no longer communes of
// their own. Communes without any postcode (the uninhabited districts of the French Southern
// Lands, department 984) are left out too, since a row needs a postcode.
// Rows are ordered by code, then postcode (plain code-unit order), so a city comes before its
// arrondissements and every run gives the same bytes for the same input.

import { readFileSync, writeFileSync, renameSync } from 'node:fs'
import { dirname, join, resolve } from 'node:path'
import { fileURLToPath } from 'node:url'

const KEPT_TYPES = new Set(['commune-actuelle', 'arrondissement-municipal'])

function fail(message) {
  console.error(`make-address-city: ${message}`)
  process.exit(1)
}

function compareText(a, b) {
  return a < b ? -1 : a > b ? 1 : 0
}

// "69" -> "069", "2A" -> "02A", "974" -> "974".
function departmentCode(departement) {
  return departement.padStart(3, '0')
}

function buildRows(communes) {
  const rows = []
  const skipped = []
  for (const commune of communes) {
    if (!KEPT_TYPES.has(commune.type)) continue
    const { code, nom, departement } = commune
    if (!/^[0-9][0-9AB][0-9]{3}$/.test(code ?? '')) fail(`unexpected commune code ${JSON.stringify(code)}`)
    if (typeof nom !== 'string' || nom.trim() === '') fail(`commune ${code} has no name`)
    if (!/^([0-9]{2}|2[AB]|9[78][0-9])$/.test(departement ?? '')) {
      fail(`commune ${code} has an unexpected department ${JSON.stringify(departement)}`)
    }
    const postcodes = [...new Set(commune.codesPostaux ?? [])].sort(compareText)
    if (postcodes.length === 0) {
      skipped.push(`${code} ${nom}`)
      continue
    }
    for (const postcode of postcodes) {
      if (!/^[0-9]{5}$/.test(postcode)) fail(`commune ${code} has an unexpected postcode ${JSON.stringify(postcode)}`)
      rows.push({
        title: nom,
        code,
        shortcode: code.slice(-3),
        postcode,
        departmentcode: departmentCode(departement),
      })
    }
  }
  rows.sort((a, b) => compareText(a.code, b.code) || compareText(a.postcode, b.postcode))
  return { rows, skipped }
}

// One object per line: compact, yet a yearly update shows as a readable line diff.
function toJsonLines(rows) {
  return `[\n${rows.map((row) => JSON.stringify(row)).join(',\n')}\n]\n`
}

function main() {
  const [packageDir, outputArg] = process.argv.slice(2)
  if (!packageDir) fail('usage: make-address-city.mjs <decoupage-administratif package folder> [output file]')
  const repoRoot = resolve(dirname(fileURLToPath(import.meta.url)), '..', '..')
  const output = resolve(outputArg ?? join(repoRoot, 'assets', 'json', 'address_city.json'))

  const manifest = JSON.parse(readFileSync(join(packageDir, 'package.json'), 'utf8'))
  const communes = JSON.parse(readFileSync(join(packageDir, 'data', 'communes.json'), 'utf8'))
  if (!Array.isArray(communes)) fail('data/communes.json is not an array')

  const { rows, skipped } = buildRows(communes)
  const temporary = `${output}.tmp`
  writeFileSync(temporary, toJsonLines(rows), 'utf8')
  renameSync(temporary, output)

  const codes = new Set(rows.map((row) => row.code))
  console.log(`${manifest.name} ${manifest.version}: ${rows.length} rows, ${codes.size} communes and arrondissements -> ${output}`)
  if (skipped.length > 0) console.log(`left out (no postcode): ${skipped.join('; ')}`)
}

main()
