# Writes velmo-worker.js (the module's script and the worker's, inside one
# function) and example.js (the bundled example's files, as hexadecimal
# bytes) into OUT.
file(READ ${MODULE} module)
file(READ ${WORKER} worker)
file(WRITE ${OUT}/velmo-worker.js
  "// The worker's code, as the page starts it.\n"
  "function velmoWorker() {\n${module}\n${worker}\n}\n")
file(READ ${EXAMPLES}/DEMO.SPIN2 source HEX)
file(READ ${EXAMPLES}/VELMO.INI settings HEX)
file(WRITE ${OUT}/example.js
  "// The bundled example: examples/DEMO.SPIN2 and examples/VELMO.INI.\n"
  "var velmoExample = {\n  sourceName: \"DEMO.SPIN2\",\n"
  "  source: \"${source}\",\n  settings: \"${settings}\"\n};\n")
