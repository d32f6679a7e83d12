// The page's worker: runs velmo's WebAssembly module away from the page, so
// that a large source never stalls it, and turns the listing that the run
// writes into the blocks that the page draws.
"use strict";

var velmoReady = createVelmoModule();

// Bytes into the module's memory, for the length of one call.
function withBytes(module, arrays, call) {
  var pointers = arrays.map(function (bytes) {
    var pointer = module._malloc(Math.max(bytes.length, 1));
    module.HEAPU8.set(bytes, pointer);
    return pointer;
  });
  try {
    return call(pointers);
  } finally {
    pointers.forEach(function (pointer) { module._free(pointer); });
  }
}

function bytesOf(module, handle) {
  var data = module._velmo_bytes_data(handle);
  return module.HEAPU8.slice(data, data + module._velmo_bytes_size(handle));
}

function latin1(bytes) {
  var text = "";
  for (var at = 0; at < bytes.length; at += 8192) {
    text += String.fromCharCode.apply(null, bytes.subarray(at, at + 8192));
  }
  return text;
}

function runVelmo(module, request) {
  var name = new TextEncoder().encode(request.name);
  var started = performance.now();
  var run = withBytes(module, [request.settings, request.source, name],
    function (p) {
      return module._velmo_run(p[0], request.settings.length, p[1],
                               request.source.length, p[2], name.length);
    });
  var milliseconds = performance.now() - started;
  var parts = [0, 1, 2, 3, 4].map(function (part) {
    return bytesOf(module, module._velmo_run_part(run, part));
  });
  var result = {
    status: module._velmo_run_status(run),
    out: parts[0], err: parts[1], outputName: latin1(parts[2]),
    output: parts[3], listing: parts[4], milliseconds: milliseconds
  };
  module._velmo_run_free(run);
  // The first blocks go with the reply; the rest, which a large source has
  // by the thousand, only when the page asks, as a copy of thousands of
  // objects would hold the page up.
  lastBlocks = readListing(latin1(result.listing));
  result.blocks = lastBlocks.slice(0, request.blocks);
  result.blockCount = lastBlocks.length;
  result.messages = readMessages(latin1(result.err), request.name);
  return result;
}

var lastBlocks = [];

function turnMark(module, request) {
  var turned = withBytes(module, [request.settings, request.source],
    function (p) {
      return module._velmo_turn_mark(p[0], request.settings.length, p[1],
                                     request.source.length, request.line,
                                     request.labelLine,
                                     request.label.charCodeAt(0));
    });
  if (turned === 0) return { source: null };
  var source = bytesOf(module, turned);
  module._velmo_bytes_free(turned);
  return { source: source };
}

// The blocks of a listing: for each, its heading, its variants (label and
// constant line) and its rows (line, marks "x" runs, "." skips, "!" a gap,
// " " none, whether the row is a "##" prefix long, the source text shown),
// the messages among its rows, and the line that says what "!" means.
function readListing(text) {
  var lines = text.split("\n");
  var blocks = [];
  for (var i = 0; i < lines.length; ++i) {
    var heading = lines[i];
    if (!/^.+ lines \d+ to \d+: (SKIPF|EXECF) block, \d+ of \d+ longs$/
        .test(heading) || lines[i + 1] !== "") {
      continue;
    }
    var header = /^( *line)  (.*)$/.exec(lines[i + 2] || "");
    if (!header) continue;
    var width = header[1].length;
    var block = { heading: heading, labels: header[2], rows: [],
                  messages: [], variants: [], legend: "" };
    var count = block.labels.length;
    for (i += 3; i < lines.length && lines[i] !== ""; ++i) {
      var line = lines[i];
      var number = line.slice(0, width);
      if (/^ *\d+$/.test(number) && line.slice(width, width + 2) === "  ") {
        var marks = line.slice(width + 2, width + 2 + count);
        var shown = line.slice(width + 4 + count);
        block.rows.push({ line: Number(number), marks: marks.padEnd(count),
                          prefix: shown === "(## prefix long)", text: shown });
      } else {
        block.messages.push({ afterRow: block.rows.length, text: line });
      }
    }
    takeGapLegend(block);
    for (++i; i < lines.length && lines[i] !== ""; ++i) {
      block.variants.push({ label: lines[i][0], text: lines[i].slice(3) });
    }
    blocks.push(block);
  }
  return blocks;
}

// A block with a gap drawn ends its rows with what the sign means, after
// the last message.
function takeGapLegend(block) {
  var last = block.messages[block.messages.length - 1];
  var drawn = block.rows.some(function (row) { return row.marks.includes("!"); });
  if (drawn && last && last.afterRow === block.rows.length &&
      last.text.startsWith("! ")) {
    block.legend = block.messages.pop().text;
  }
}

// Standard error's lines "NAME:LINE: KIND: TEXT"; line 0 for the others.
function readMessages(text, sourceName) {
  return text.split("\n").filter(function (line) { return line !== ""; })
    .map(function (line) {
      var place = /^(.*?):(\d+): (error|warning|note): /.exec(line);
      var ofSource = place !== null && place[1] === sourceName;
      return { line: ofSource ? Number(place[2]) : 0,
               kind: place ? place[3] : "", text: line };
    });
}

self.onmessage = function (event) {
  var request = event.data;
  velmoReady.then(function (module) {
    var reply = request.kind === "turn" ? turnMark(module, request)
              : request.kind === "blocks" ? { blocks: lastBlocks }
              : runVelmo(module, request);
    reply.id = request.id;
    self.postMessage(reply);
  }).catch(function (error) {
    self.postMessage({ id: request.id, failure: String(error) });
  });
};
