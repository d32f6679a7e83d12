// The page in headless Chromium, the system's browser, against the command
// line: node page_test.js PAGE_DIR VELMO EXAMPLES OUT_DIR. Every request
// but the page's own files is blocked and fails the test. OUT_DIR receives
// the screenshots and the benchmark row.
"use strict";
const { chromium } = require("playwright-core");
const { execFileSync, spawnSync } = require("child_process");
const fs = require("fs");
const os = require("os");
const path = require("path");
const vm = require("vm");
const assert = require("assert/strict");

const [pageDir, velmo, examples, outDir] = process.argv.slice(2).map(
  (p) => path.resolve(p));
const exampleSource = fs.readFileSync(path.join(examples, "DEMO.SPIN2"));
const exampleSettings = fs.readFileSync(path.join(examples, "VELMO.INI"));

// What the command line gives for a source in a directory with the
// example's VELMO.INI.
function commandLine(name, source, settings = exampleSettings) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), "velmo-page-"));
  try {
    fs.writeFileSync(path.join(dir, "VELMO.INI"), settings);
    fs.writeFileSync(path.join(dir, name), source);
    const run = spawnSync(velmo, [name], { cwd: dir, input: "" });
    const written = fs.readdirSync(dir).filter(
      (f) => f !== name && f !== "VELMO.INI");
    return {
      status: run.status, out: run.stdout, err: run.stderr,
      outputName: written[0] || "",
      output: written[0] ? fs.readFileSync(path.join(dir, written[0])) : null
    };
  } finally {
    fs.rmSync(dir, { recursive: true, force: true });
  }
}

const tests = [];
function test(name, run) { tests.push({ name, run }); }

// The page's last run, its byte fields as Buffers.
async function lastRun(page) {
  const run = await page.evaluate(() => {
    const r = window.velmoPage.lastRun;
    return { status: r.status, out: Array.from(r.out), err: Array.from(r.err),
             outputName: r.outputName, output: Array.from(r.output),
             milliseconds: r.milliseconds };
  });
  for (const k of ["out", "err", "output"]) run[k] = Buffer.from(run[k]);
  return run;
}

async function sourceBytes(page) {
  return Buffer.from(await page.evaluate(
    () => Array.from(window.velmoPage.sourceBytes)));
}

// Opens a file through the page's file input, as a user does, and waits
// for its run.
async function openFile(page, name, bytes) {
  const runs = await page.evaluate(() => window.velmoPage.runs);
  await page.setInputFiles("#source-file", { name, mimeType: "text/plain",
                                             buffer: bytes });
  await page.waitForFunction((n) => window.velmoPage.runs > n, runs);
}

// Drops a file on the page and waits for its run.
async function dropFile(page, name, bytes) {
  const runs = await page.evaluate(() => window.velmoPage.runs);
  await page.evaluate(([fileName, data]) => {
    const transfer = new DataTransfer();
    transfer.items.add(new File([new Uint8Array(data)], fileName));
    document.getElementById("output").dispatchEvent(new DragEvent("drop",
      { dataTransfer: transfer, bubbles: true, cancelable: true }));
  }, [name, Array.from(bytes)]);
  await page.waitForFunction((n) => window.velmoPage.runs > n, runs);
}

function sameAsCommandLine(run, cli, what) {
  assert.equal(run.status, cli.status, what + ": exit status");
  assert.deepEqual(run.out, cli.out, what + ": standard output");
  assert.deepEqual(run.err, cli.err, what + ": standard error");
  assert.equal(run.outputName, cli.outputName, what + ": output name");
  if (cli.output) assert.deepEqual(run.output, cli.output, what + ": output");
}

test("the example's output is the command line's, byte for byte",
  async (page) => {
    const run = await lastRun(page);
    sameAsCommandLine(run, commandLine("DEMO.SPIN2", exampleSource), "example");
    assert.equal(await page.textContent("#output"), run.output.toString("latin1"));
    const [download] = await Promise.all([
      page.waitForEvent("download"), page.click("#download-output")]);
    assert.equal(download.suggestedFilename(), "DEMO.VLM");
    assert.deepEqual(fs.readFileSync(await download.path()), run.output);
    const grid = page.locator("figure.block").first();
    await grid.screenshot({ path: path.join(outDir, "example_grid.png") });
    await page.screenshot({ path: path.join(outDir, "page.png") });
  });

test("a click turns a mark over in the annotation, and the constants follow",
  async (page) => {
    // Line 16, "rdlong x, ptra ' ||l": b skips it; a click makes it run.
    const cell = page.locator(
      'figure.block >> nth=0 >> td[data-line="16"][data-variant="0"]');
    assert.equal(await cell.textContent(), "|");
    await cell.click();
    await page.waitForFunction(() => window.velmoPage.runs === 2);
    const source = await sourceBytes(page);
    const lines = source.toString("latin1").split("\n");
    assert.equal(lines[15], "                rdlong  x, ptra         ' b|l");
    const original = exampleSource.toString("latin1").split("\n");
    original[15] = lines[15];
    assert.equal(source.toString("latin1"), original.join("\n"));
    const run = await lastRun(page);
    sameAsCommandLine(run, commandLine("DEMO.SPIN2", source), "after the click");
    assert.match(run.output.toString("latin1"), /^rdbyte_\t\t=\t%00110010\r\n/);
    assert.equal(await cell.textContent(), "b");
    // And back.
    await cell.click();
    await page.waitForFunction(() => window.velmoPage.runs === 3);
    assert.deepEqual(await sourceBytes(page), exampleSource);
  });

test("a source with errors shows each message with its line", async (page) => {
  const source = Buffer.from(exampleSource.toString("latin1")
    .replace("' ||l", "' |xl").replace("' b||\n                add     ptra, #1",
                                       "' bb|\n                add     ptra, #1"),
    "latin1");
  await openFile(page, "BROKEN.SPIN2", source);
  const run = await lastRun(page);
  const cli = commandLine("BROKEN.SPIN2", source);
  sameAsCommandLine(run, cli, "errors");
  const expected = cli.err.toString("latin1").split("\n").filter((l) => l);
  assert.ok(expected.some((l) => / error: No label for x$/.test(l)));
  assert.ok(expected.some((l) => / error: Duplicated b$/.test(l)));
  const shown = await page.$$eval("#messages li", (items) =>
    items.map((li) => ({ text: li.textContent, line: li.dataset.line })));
  assert.deepEqual(shown.map((m) => m.text), expected);
  for (const m of shown) {
    assert.equal(m.line, /^BROKEN\.SPIN2:(\d+):/.exec(m.text)[1]);
  }
  // A click on a message selects its line in the source.
  await page.click("#messages li >> nth=0");
  const selected = await page.evaluate(() => {
    const area = document.getElementById("source");
    return area.value.slice(area.selectionStart, area.selectionEnd);
  });
  const line = Number(shown[0].line);
  assert.equal(selected, source.toString("latin1").split("\n")[line - 1]);
});

test("a UTF-16 file and a CR-only file read as on the command line",
  async (page) => {
    const crOnly = Buffer.from(
      exampleSource.toString("latin1").replace(/\r?\n/g, "\r"), "latin1");
    await openFile(page, "CR.SPIN2", crOnly);
    sameAsCommandLine(await lastRun(page), commandLine("CR.SPIN2", crOnly),
                      "CR-only");
    const utf16 = Buffer.concat([Buffer.from([0xff, 0xfe]),
      Buffer.from(exampleSource.toString("latin1"), "utf16le")]);
    await openFile(page, "WIDE.SPIN2", utf16);
    sameAsCommandLine(await lastRun(page), commandLine("WIDE.SPIN2", utf16),
                      "UTF-16");
  });

test("the settings come from the form or from a dropped VELMO.INI",
  async (page) => {
    await openFile(page, "DEMO.SPIN2", exampleSource);
    const runs = await page.evaluate(() => window.velmoPage.runs);
    await page.click("#settings-panel summary");
    await page.fill('#settings-form input[name="name.suffix"]', "_p");
    await page.waitForFunction((n) => window.velmoPage.runs > n, runs);
    const form = exampleSettings.toString("latin1")
      .replace("name.suffix = _", "name.suffix = _p");
    sameAsCommandLine(await lastRun(page),
                      commandLine("DEMO.SPIN2", exampleSource, form), "form");
    assert.match((await lastRun(page)).output.toString("latin1"), /^rdbyte_p\t/);
    const dropped = Buffer.from("show.statistics = 0\r\nvalue.prefix = 0b\r\n");
    await dropFile(page, "velmo.ini", dropped);
    sameAsCommandLine(await lastRun(page),
                      commandLine("DEMO.SPIN2", exampleSource, dropped),
                      "dropped VELMO.INI");
    await page.click("#settings-form-again");
    await page.fill('#settings-form input[name="name.suffix"]', "_");
  });

// A listing block with a gap: a cell "!" and, after the last message, the
// line that says what the sign means.
const gapListing = [
  "GAP.SPIN2 lines 1 to 7: SKIPF block, 3 of 32 longs", "",
  "line  ab",
  "   4  xx  nop  ' ab",
  "   5  x!  nop  ' a",
  "GAP.SPIN2:5: note: no mark for b here (the annotation ends before its " +
    "column), but marks follow",
  "   6  .x  nop  ' |b",
  "! no mark: the annotation ends before this column, but marks follow", "",
  "a  a_ = %100 = $4; runs 2, skips 1",
  "b  b_ = %00 = $0; runs 2, skips 0", "", ""].join("\n");

test("a gap in the listing is drawn as its sign, with its legend",
  async (page) => {
    const worker = { createVelmoModule: () => null, self: {} };
    vm.runInNewContext(fs.readFileSync(
      path.join(__dirname, "../../web/worker.js"), "utf8"), worker);
    // Out of the script's own realm, as the worker's reply comes.
    const [block] = JSON.parse(JSON.stringify(worker.readListing(gapListing)));
    assert.deepEqual(block.rows.map((r) => r.marks), ["xx", "x!", ".x"]);
    assert.deepEqual(block.messages.map((m) => m.afterRow), [2]);
    assert.match(block.legend, /^! no mark: /);
    assert.equal(block.variants.length, 2);
    const shown = await page.evaluate((b) => {
      const figure = gridTable(b);
      return { cell: figure.querySelector('td[data-line="5"][data-variant="1"]')
                 .textContent,
               legend: figure.querySelector("p.legend").textContent,
               messages: figure.querySelectorAll("tr.message").length };
    }, block);
    assert.deepEqual(shown, { cell: "!", legend: block.legend, messages: 1 });
  });

// A source of 1 MB: the example's SKIPF block again and again, with names
// of its own each time.
function largeSource() {
  const block = "'rdbyte@         ''' b\r\n'rdword@         ''' w\r\n" +
    "'rdlong@         ''' l\r\n                rdlong  x, ptra ' ||l\r\n" +
    "                rdword  x, ptra ' |w|\r\n                rdbyte  x, ptra ' b||\r\n" +
    "                add     ptra, #1 ' b||\r\n                wrlong  x, ##$400 ' bwl\r\n" +
    "'''\r\n\r\n";
  let text = "";
  for (let n = 0; text.length < 1 << 20; ++n) text += block.replace(/@/g, n);
  return Buffer.from(text, "latin1");
}

test("a 1 MB source runs in the worker, and the page goes on", async (page) => {
  const source = largeSource();
  // The file is in the page first, so that its copy from here is not timed.
  await page.evaluate((text) => {
    window.largeFile = new File([text], "LARGE.SPIN2");
  }, source.toString("latin1"));
  // The longest time between two frames of the page while it opens the
  // file, runs it in the worker and shows the result.
  const timing = await page.evaluate(async () => {
    let gap = 0;
    let last = performance.now();
    let counting = true;
    const tick = (now) => {
      gap = Math.max(gap, now - last);
      last = now;
      if (counting) requestAnimationFrame(tick);
    };
    requestAnimationFrame(tick);
    const started = performance.now();
    await window.velmoPage.openFile(window.largeFile);
    await new Promise((done) => requestAnimationFrame(() => setTimeout(done)));
    counting = false;
    return { shown: performance.now() - started, gap: gap };
  });
  const run = await lastRun(page);
  sameAsCommandLine(run, commandLine("LARGE.SPIN2", source), "1 MB");
  const row = `| page, 1 MB source | ${(source.length / 1e6).toFixed(3)} MB | ` +
    `${run.milliseconds.toFixed(0)} ms in the worker | ` +
    `${timing.shown.toFixed(0)} ms to the page shown | ` +
    `${timing.gap.toFixed(0)} ms longest frame |`;
  fs.writeFileSync(path.join(outDir, "benchmark.md"), row + "\n");
  console.log(row);
  assert.ok(timing.gap < 1000, "the page stalled for " + timing.gap + " ms");
});

(async () => {
  fs.mkdirSync(outDir, { recursive: true });
  const browser = await chromium.launch({
    executablePath: process.env.CHROMIUM || "/usr/bin/chromium",
    args: ["--no-sandbox"] });
  const context = await browser.newContext({ viewport: { width: 1280, height: 900 } });
  // No network: only the page's own files may load.
  const own = "file://" + pageDir + "/";
  const refused = [];
  await context.route("**/*", (route) => route.request().url().startsWith(own)
    ? route.continue() : route.abort());
  context.on("request", (request) => {
    const url = request.url();
    if (!/^(blob|data):/.test(url) && !url.startsWith(own)) refused.push(url);
  });
  const page = await context.newPage();
  const errors = [];
  page.on("pageerror", (error) => errors.push(String(error)));
  await page.goto(own + "index.html");
  await page.waitForFunction(() => window.velmoPage && window.velmoPage.lastRun);
  let failed = 0;
  for (const t of tests) {
    try {
      await t.run(page);
      console.log("ok   " + t.name);
    } catch (error) {
      failed += 1;
      console.log("FAIL " + t.name + "\n" + (error.stack || error));
    }
  }
  if (refused.length > 0) {
    failed += 1;
    console.log("FAIL requests beyond the page's own files: " + refused.join(", "));
  }
  if (errors.length > 0) {
    failed += 1;
    console.log("FAIL errors on the page: " + errors.join("; "));
  }
  await browser.close();
  process.exit(failed === 0 ? 0 : 1);
})().catch((error) => { console.error(error); process.exit(1); });
