// Runs the Khronos glTF validator on every .glb and .gltf file named on the command line (files
// or folders) and prints one line per file with its error, warning, info and hint counts, then the
// messages of every error and warning. Exit status 1 when any file has an error or a warning, or
// when no file was found.
'use strict';
const fs = require('fs');
const path = require('path');
const validator = require('gltf-validator');

function gltfFiles(names) {
    const files = [];
    for (const name of names) {
        if (fs.statSync(name).isDirectory()) {
            for (const entry of fs.readdirSync(name).sort())
                if (/\.(glb|gltf)$/i.test(entry)) files.push(path.join(name, entry));
        } else {
            files.push(name);
        }
    }
    return files;
}

async function validate(file) {
    const bytes = new Uint8Array(fs.readFileSync(file));
    return validator.validateBytes(bytes, {
        uri: file,
        maxIssues: 0,
        externalResourceFunction: (uri) =>
            new Promise((resolve, reject) => {
                const target = path.resolve(path.dirname(file), decodeURIComponent(uri));
                fs.readFile(target, (err, data) => (err ? reject(err.toString()) : resolve(new Uint8Array(data))));
            }),
    });
}

async function main() {
    const files = gltfFiles(process.argv.slice(2));
    if (files.length === 0) {
        console.log('validate: no .glb or .gltf file given');
        return 1;
    }
    let failed = 0;
    for (const file of files) {
        const report = await validate(file);
        const i = report.issues;
        console.log(`${path.basename(file)}: ${i.numErrors} errors, ${i.numWarnings} warnings, ` +
                    `${i.numInfos} infos, ${i.numHints} hints`);
        for (const m of i.messages)
            if (m.severity <= 1) console.log(`  ${m.severity === 0 ? 'error' : 'warning'} ${m.code} ${m.pointer || ''}: ${m.message}`);
        if (i.numErrors > 0 || i.numWarnings > 0) ++failed;
    }
    console.log(`validate: ${files.length} files, ${failed} with errors or warnings`);
    return failed === 0 ? 0 : 1;
}

main().then((status) => process.exit(status), (err) => {
    console.log(`validate: ${err}`);
    process.exit(1);
});
