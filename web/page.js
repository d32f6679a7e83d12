// The page: the source and the settings in, velmo run in a worker on every
// change, and its output, messages and grids shown. A click on a grid cell
// has velmo turn that mark over in the source and run again.
"use strict";

var page = {
  sourceBytes: new Uint8Array(0),
  settingsFile: null,  // the bytes of a dropped VELMO.INI, or null: the form
  lastRun: null,
  pending: {},
  nextId: 1,
  runs: 0  // runs shown
};
window.velmoPage = page;

var byId = function (id) { return document.getElementById(id); };

function hexBytes(hex) {
  var bytes = new Uint8Array(hex.length / 2);
  for (var i = 0; i < bytes.length; ++i) {
    bytes[i] = parseInt(hex.substr(2 * i, 2), 16);
  }
  return bytes;
}

// A text to show: UTF-8 where the bytes are, UTF-16 after its byte-order
// mark, else one character a byte.
function shownText(bytes) {
  if (bytes.length >= 2 &&
      ((bytes[0] === 0xff && bytes[1] === 0xfe) ||
       (bytes[0] === 0xfe && bytes[1] === 0xff))) {
    return new TextDecoder(bytes[0] === 0xff ? "utf-16le" : "utf-16be")
      .decode(bytes);
  }
  try {
    return new TextDecoder("utf-8", { fatal: true }).decode(bytes);
  } catch (notUtf8) {
    return new TextDecoder("windows-1252").decode(bytes);
  }
}

// The worker, started from the function that velmo-worker.js holds: a page
// opened from disk may start a worker from a blob, not from a file.
var worker = new Worker(URL.createObjectURL(new Blob(
  ["(" + velmoWorker.toString() + ")()"], { type: "text/javascript" })));
worker.onmessage = function (event) {
  var reply = event.data;
  var done = page.pending[reply.id];
  delete page.pending[reply.id];
  if (done) done(reply);
};

function ask(request) {
  request.id = page.nextId++;
  return new Promise(function (resolve) {
    page.pending[request.id] = resolve;
    worker.postMessage(request);
  });
}

// The settings form, built from the bundled VELMO.INI: each line with an
// equals sign is a key and its default, the line before it says what it
// does.
function buildSettingsForm() {
  var form = byId("settings-form");
  var lines = shownText(hexBytes(velmoExample.settings)).split(/\r\n|\r|\n/);
  lines.forEach(function (line, n) {
    var equals = line.indexOf("=");
    if (equals < 0) return;
    var key = line.slice(0, equals).trim();
    var label = document.createElement("label");
    label.title = lines[n - 1] || "";
    var name = document.createElement("span");
    name.textContent = key;
    var input = document.createElement("input");
    input.name = key;
    input.value = line.slice(equals + 1).trim();
    input.defaultValue = input.value;
    input.spellcheck = false;
    label.append(name, input);
    form.append(label);
  });
  form.addEventListener("input", scheduleRun);
}

function settingsBytes() {
  if (page.settingsFile) return page.settingsFile;
  var text = "";
  Array.prototype.forEach.call(byId("settings-form").elements, function (input) {
    text += input.name + " = " + input.value + "\r\n";
  });
  return new TextEncoder().encode(text);
}

function sourceName() {
  var name = byId("source-name").value.replace(/^.*[\\/]/, "").trim();
  return name === "" ? "SOURCE.SPIN2" : name;
}

// A source up to this size is shown for editing at once; a larger one
// would cost the page a long layout, so an excerpt stands for it until the
// user asks for the whole of it.
var kEditableBytes = 256 * 1024;

function showSource(bytes, note) {
  page.sourceBytes = bytes;
  var area = byId("source");
  var whole = bytes.length <= kEditableBytes || page.editLarge;
  area.hidden = !whole;
  byId("source-excerpt").hidden = whole;
  byId("edit-whole").hidden = whole;
  byId("source-note").textContent = note || "";
  if (whole) {
    var top = area.scrollTop;
    area.value = shownText(bytes);
    area.scrollTop = top;
  } else {
    page.shownLines = shownText(bytes).split(/\r\n|\r|\n/);
    showExcerpt(page.excerptLine || 1);
  }
}

// The lines around `number`, that one marked.
function showExcerpt(number) {
  var excerpt = byId("source-excerpt");
  var lines = page.shownLines;
  var first = Math.max(1, number - 100);
  var last = Math.min(lines.length, number + 200);
  excerpt.textContent = "";
  var before = lines.slice(first - 1, number - 1).join("\n");
  var mark = document.createElement("mark");
  mark.textContent = lines[number - 1] || "";
  var after = lines.slice(number, last).join("\n");
  excerpt.append(before + (before ? "\n" : ""), mark, after ? "\n" + after : "");
  excerpt.dataset.first = first;
  page.excerptLine = number;
  excerpt.scrollTop = Math.max(0, mark.offsetTop - excerpt.clientHeight / 2);
}

var timer = null;
function scheduleRun() {
  clearTimeout(timer);
  timer = setTimeout(runNow, 250);
}

function runNow() {
  clearTimeout(timer);
  byId("status").textContent = "Running…";
  var name = sourceName();
  return ask({ kind: "run", settings: settingsBytes(), source: page.sourceBytes,
               name: name, blocks: kBlocksShown }).then(function (run) {
    if (run.failure) {
      byId("status").textContent = "The run failed: " + run.failure;
      return run;
    }
    run.sourceName = name;
    page.lastRun = run;
    showRun(run);
    page.runs += 1;
    return run;
  });
}

function showRun(run) {
  var status = ["completed", "completed with errors", "stopped"][run.status] ||
               "ended " + run.status;
  byId("status").textContent = "Run " + status + " in " +
    run.milliseconds.toFixed(1) + " ms. " + shownText(run.out).replace(/\s+/g, " ");
  var outputName = run.outputName || "no output";
  byId("output-title").textContent = outputName;
  showOutput(shownText(run.output));
  var link = byId("download-output");
  if (link.href.startsWith("blob:")) URL.revokeObjectURL(link.href);
  link.href = URL.createObjectURL(new Blob([run.output],
                                           { type: "application/octet-stream" }));
  link.download = run.outputName || "output.VLM";
  showMessages(run.messages);
  showGrids(run.blocks, run.blockCount);
}

// The output's first lines; the download holds all of them.
var kOutputLines = 3000;
function showOutput(text) {
  var output = byId("output");
  var end = -1;
  for (var n = 0; n < kOutputLines && (end = text.indexOf("\n", end + 1)) >= 0;) ++n;
  if (end < 0 || end === text.length - 1) {
    output.textContent = text;
    return;
  }
  var rest = text.slice(end + 1).split("\n").length - 1;
  output.textContent = text.slice(0, end + 1);
  var note = document.createElement("span");
  note.className = "note";
  note.textContent = "… and " + rest + " lines more: the download holds all.";
  output.append(note);
}

function showMessages(messages) {
  var list = byId("messages");
  list.textContent = "";
  list.classList.toggle("none", messages.length === 0);
  messages.forEach(function (message) {
    var item = document.createElement("li");
    item.className = message.kind;
    item.textContent = message.text;
    if (message.line > 0) {
      item.dataset.line = message.line;
      item.tabIndex = 0;
      item.addEventListener("click", function () { goToLine(message.line); });
    }
    list.append(item);
  });
}

function goToLine(number) {
  var area = byId("source");
  if (area.hidden) {
    showExcerpt(number);
    return;
  }
  var lines = area.value.split("\n");
  var start = 0;
  for (var n = 1; n < number && n <= lines.length; ++n) {
    start += lines[n - 1].length + 1;
  }
  var end = start + (lines[number - 1] || "").length;
  area.focus();
  area.setSelectionRange(start, end);
  var lineHeight = parseFloat(getComputedStyle(area).lineHeight) || 16;
  area.scrollTop = Math.max(0, (number - 3) * lineHeight);
}

// The grids of the first blocks; a source of thousands has a button for
// the rest.
var kBlocksShown = 100;
function showGrids(blocks, count) {
  var grids = byId("grids");
  grids.textContent = "";
  blocks.forEach(function (block) { grids.append(gridTable(block)); });
  if (blocks.length < count) {
    var more = document.createElement("button");
    more.type = "button";
    more.textContent = "Show all " + count + " blocks";
    more.addEventListener("click", function () {
      ask({ kind: "blocks" }).then(function (reply) {
        page.lastRun.blocks = reply.blocks;
        showGrids(reply.blocks, reply.blocks.length);
      });
    });
    grids.append(more);
  }
}

function gridTable(block) {
  var figure = document.createElement("figure");
  figure.className = "block";
  var caption = document.createElement("figcaption");
  caption.textContent = block.heading;
  var table = document.createElement("table");
  table.className = "grid";
  var head = table.createTHead().insertRow();
  head.insertCell().textContent = "line";
  for (var v = 0; v < block.labels.length; ++v) {
    var th = document.createElement("th");
    th.textContent = block.labels[v];
    th.title = (block.variants[v] || {}).text || "";
    head.append(th);
  }
  head.insertCell().textContent = "source";
  var body = table.createTBody();
  var messageAt = 0;
  var addMessages = function (afterRow) {
    for (; messageAt < block.messages.length &&
           block.messages[messageAt].afterRow <= afterRow; ++messageAt) {
      var row = body.insertRow();
      row.className = "message";
      var cell = row.insertCell();
      cell.colSpan = block.labels.length + 2;
      cell.textContent = block.messages[messageAt].text;
    }
  };
  block.rows.forEach(function (rowData, r) {
    addMessages(r);
    var row = body.insertRow();
    if (rowData.prefix) row.className = "prefix";
    row.insertCell().textContent = rowData.line;
    for (var v = 0; v < block.labels.length; ++v) {
      row.append(gridCell(block, rowData, v));
    }
    row.insertCell().textContent = rowData.text;
  });
  addMessages(block.rows.length);
  var constants = document.createElement("ul");
  constants.className = "constants";
  block.variants.forEach(function (variant) {
    var item = document.createElement("li");
    item.textContent = variant.label + "  " + variant.text;
    constants.append(item);
  });
  figure.append(caption, table);
  if (block.legend) {
    var legend = document.createElement("p");
    legend.className = "legend";
    legend.textContent = block.legend;
    figure.append(legend);
  }
  figure.append(constants);
  return figure;
}

// A cell shows the annotation's character: the label where the variant
// runs the long, "|" where it skips it; no mark stays empty, but for "!"
// where marks follow, so that the pattern takes no bit for the long.
function gridCell(block, rowData, v) {
  var cell = document.createElement("td");
  var mark = rowData.marks[v];
  var label = block.labels[v];
  cell.className = mark === "x" ? "runs" : mark === "." ? "skips" : "gap";
  cell.textContent = mark === "x" ? label : mark === "." ? "|" :
                     mark === "!" ? "!" : "";
  cell.dataset.line = rowData.line;
  cell.dataset.variant = v;
  if (mark === "x" || mark === ".") {
    cell.title = "line " + rowData.line + ": " +
      (mark === "x" ? "runs; click to skip" : "skips; click to run");
    cell.tabIndex = 0;
    cell.addEventListener("click", function () {
      turnMark(block, rowData.line, v);
    });
    cell.addEventListener("keydown", function (event) {
      if (event.key === "Enter" || event.key === " ") {
        event.preventDefault();
        turnMark(block, rowData.line, v);
      }
    });
  } else {
    cell.title = "line " + rowData.line + ": no mark" + (mark === "!" ?
      ", but marks follow: the pattern takes no bit for this long" : "");
  }
  return cell;
}

// The label's column is found on a line where it runs.
function turnMark(block, line, v) {
  var label = block.labels[v];
  var owner = block.rows.find(function (row) { return row.marks[v] === "x"; });
  return ask({ kind: "turn", settings: settingsBytes(), source: page.sourceBytes,
               line: line, labelLine: owner.line, label: label })
    .then(function (reply) {
      if (!reply.source) {
        byId("status").textContent =
          "That mark cannot be turned here (a UTF-16 source is read, not edited).";
        return null;
      }
      showSource(reply.source, byId("source-note").textContent);
      return runNow();
    });
}

function openFile(file) {
  return file.arrayBuffer().then(function (buffer) {
    var bytes = new Uint8Array(buffer);
    if (/^velmo\.ini$/i.test(file.name)) {
      page.settingsFile = bytes;
      byId("settings-note").textContent = "Settings from the dropped " +
        file.name + " (" + bytes.length + " bytes).";
      byId("settings-form").hidden = true;
      byId("settings-form-again").hidden = false;
    } else {
      byId("source-name").value = file.name;
      page.editLarge = false;
      page.excerptLine = 1;
      showSource(bytes, file.name + ", " + bytes.length +
                 " bytes, read as it is until you edit it.");
    }
    return runNow();
  });
}

function loadExample() {
  byId("source-name").value = velmoExample.sourceName;
  showSource(hexBytes(velmoExample.source), "The bundled example.");
  return runNow();
}

byId("source").addEventListener("input", function () {
  page.sourceBytes = new TextEncoder().encode(byId("source").value);
  byId("source-note").textContent = "Edited here: UTF-8, lines ending LF.";
  scheduleRun();
});
byId("source-name").addEventListener("input", scheduleRun);
byId("edit-whole").addEventListener("click", function () {
  page.editLarge = true;
  showSource(page.sourceBytes, byId("source-note").textContent);
});
byId("source-file").addEventListener("change", function (event) {
  if (event.target.files[0]) openFile(event.target.files[0]);
});
byId("load-example").addEventListener("click", loadExample);
byId("settings-form-again").addEventListener("click", function () {
  page.settingsFile = null;
  byId("settings-form").hidden = false;
  byId("settings-form-again").hidden = true;
  byId("settings-note").textContent = "Every key with its default.";
  runNow();
});
byId("copy-output").addEventListener("click", function () {
  if (page.lastRun) navigator.clipboard.writeText(shownText(page.lastRun.output));
});
document.addEventListener("dragover", function (event) { event.preventDefault(); });
document.addEventListener("drop", function (event) {
  event.preventDefault();
  Array.prototype.forEach.call(event.dataTransfer.files, openFile);
});

page.openFile = openFile;
page.runNow = runNow;
page.ready = (function () {
  buildSettingsForm();
  return loadExample();
})();
