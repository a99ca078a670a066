#!/usr/bin/env node
// Writes assets/json/address_country.json, the country list of the customer dialog, from INSEE's
// list of countries and foreign territories (COG 2021, sources/insee-pays2021.csv).
//
//   node tools/reference-data/make-address-country.mjs [csv file] [output file]
//
// Rules:
// - France is coded "XXXXX" in that edition; the application codes it "99100" (INSEE's code for
//   France since 2024, and the code URSSAF expects), label "FRANCE".
// - Current states (ACTUAL 1) and former countries (ACTUAL 2) are kept: birth places need both.
// - A code held by a state keeps only the state's label, so `value(code)` names the state;
//   territories are kept only where their code is their own (no state holds it), several
//   territories may then share one code.
// - Labels are INSEE's short labels (LIBCOG) in upper case, and each label appears once.
// - FRANCE comes first (the default choice), then the labels in alphabetical (code-unit) order,
//   the order a combo box shows them in.

import { readFileSync, writeFileSync, renameSync } from 'node:fs'
import { dirname, join, resolve } from 'node:path'
import { fileURLToPath } from 'node:url'

const FRANCE_COG = 'XXXXX'
const FRANCE_CODE = '99100'
const STATE_ACTUALS = new Set(['1', '2'])

function fail(message) {
  console.error(`make-address-country: ${message}`)
  process.exit(1)
}

// RFC 4180 records: comma separated, '"' quoting with '""' for a quote, CRLF or LF line ends.
function parseCsv(text) {
  const records = []
  let record = []
  let field = ''
  let quoted = false
  for (let i = 0; i < text.length; i++) {
    const ch = text[i]
    if (quoted) {
      if (ch === '"' && text[i + 1] === '"') {
        field += '"'
        i++
      } else if (ch === '"') {
        quoted = false
      } else {
        field += ch
      }
    } else if (ch === '"') {
      quoted = true
    } else if (ch === ',') {
      record.push(field)
      field = ''
    } else if (ch === '\n' || ch === '\r') {
      if (ch === '\r' && text[i + 1] === '\n') i++
      record.push(field)
      records.push(record)
      record = []
      field = ''
    } else {
      field += ch
    }
  }
  if (quoted) fail('unterminated quoted field')
  if (field !== '' || record.length > 0) {
    record.push(field)
    records.push(record)
  }
  return records
}

function readRows(csvFile) {
  const [header, ...records] = parseCsv(readFileSync(csvFile, 'utf8').replace(/^\uFEFF/, ''))
  for (const column of ['COG', 'ACTUAL', 'LIBCOG']) {
    if (!header.includes(column)) fail(`column ${column} missing from ${csvFile}`)
  }
  return records.map((values, index) => {
    if (values.length !== header.length) fail(`line ${index + 2} has ${values.length} fields`)
    return Object.fromEntries(header.map((column, i) => [column, values[i].trim()]))
  })
}

function compareText(a, b) {
  return a < b ? -1 : a > b ? 1 : 0
}

function buildCouples(rows) {
  const byCode = new Map()
  for (const row of rows) {
    const code = row.COG === FRANCE_COG ? FRANCE_CODE : row.COG
    if (!/^99[0-9]{3}$/.test(code)) fail(`unexpected code ${row.COG}`)
    if (row.LIBCOG === '') fail(`code ${row.COG} has no label`)
    if (!byCode.has(code)) byCode.set(code, [])
    byCode.get(code).push({ code, label: row.LIBCOG.toUpperCase(), state: STATE_ACTUALS.has(row.ACTUAL) })
  }

  const kept = []
  for (const [code, entries] of byCode) {
    const states = entries.filter((entry) => entry.state)
    if (states.length > 1) fail(`code ${code} is held by several states`)
    kept.push(...(states.length === 1 ? states : entries))
  }

  const labels = new Set()
  for (const { label } of kept) {
    if (labels.has(label)) fail(`label ${label} appears twice`)
    labels.add(label)
  }
  const isFrance = (entry) => entry.code === FRANCE_CODE && entry.label === 'FRANCE'
  if (!kept.some(isFrance)) fail('FRANCE is missing')
  kept.sort((a, b) => isFrance(b) - isFrance(a) || compareText(a.label, b.label))
  return kept.map(({ code, label }) => ({ value1: code, value2: label }))
}

function main() {
  const here = dirname(fileURLToPath(import.meta.url))
  const [csvArg, outputArg] = process.argv.slice(2)
  const csvFile = resolve(csvArg ?? join(here, 'sources', 'insee-pays2021.csv'))
  const output = resolve(outputArg ?? join(here, '..', '..', 'assets', 'json', 'address_country.json'))

  const couples = buildCouples(readRows(csvFile))
  const temporary = `${output}.tmp`
  writeFileSync(temporary, `[\n${couples.map((couple) => JSON.stringify(couple)).join(',\n')}\n]\n`, 'utf8')
  renameSync(temporary, output)
  console.log(`${couples.length} countries and territories -> ${output}`)
}

main()
