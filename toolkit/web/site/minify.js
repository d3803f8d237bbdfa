// The loader as the page fetches it: Emscripten's output minified whole, with the names of the page's
// own scripts kept (the page and its tests reach them by name), every other top-level name shortened and
// the runtime's unused parts dropped. Run with NODE_PATH=/usr/share/nodejs (Debian's terser and acorn).
//   node minify.js LOADER.js OUT.js PRE_JS...
'use strict';
const fs = require('fs');
const acorn = require('acorn');
const terser = require('terser');

const [input, output, ...preJs] = process.argv.slice(2);
// Module: Emscripten's own object, which the page's scripts hold on to.
const kept = new Set(['Module']);
for (const file of preJs) {
  const program = acorn.parse(fs.readFileSync(file, 'utf8'), {ecmaVersion: 'latest'});
  for (const statement of program.body) {
    if (statement.type === 'VariableDeclaration')
      for (const declaration of statement.declarations) kept.add(declaration.id.name);
    else if ((statement.type === 'FunctionDeclaration' || statement.type === 'ClassDeclaration') && statement.id)
      kept.add(statement.id.name);
  }
}

terser.minify(fs.readFileSync(input, 'utf8'), {
  ecma: 2015,
  toplevel: true,
  compress: {passes: 2},
  mangle: {reserved: [...kept]},
  format: {comments: false},
}).then((result) => {
  fs.writeFileSync(output, result.code);
}, (error) => {
  console.error('minify: ' + input + ': ' + error.message);
  process.exit(1);
});
